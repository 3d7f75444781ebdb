/*
 * Covers the rope authoring tools and the figure template they serve. The exporter and optimizer
 * tests build short straight splines whose points sit one unit apart, so expected colours and
 * positions can be worked out by hand. The template tests load the figure from the data root and
 * check first its wiring, then its skeleton, by turning one joint at a time. None of them calls
 * MakeFigure, so the fixture's figure and manager pointers stay null here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/spline/SplineComputer.h"
#include "rope/HealthListner.h"
#include "rope/StringEmitter.h"
#include "rope/authoring/RopeAuthoring.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

// The limb's name contains a parent step and slashes, so using it unchanged as a file name would
// lead out of the strips folder.
TEST_F(RopeTest, TheExporterWritesOneRowPerPointUnderASafeName) {
  testing_support::TempDir out;
  std::string before = Application::DataPath();
  Application::SetDataPath(out.str());

  GameObject* limb = GameObject::Create("../Left/Arm");
  GameObject* rope = GameObject::Create("Rope");
  rope->GetTransform()->SetParent(limb->GetTransform(), false);
  auto* spline = rope->AddComponent<SplineComputer>();
  std::vector<SplinePoint> pts(5);
  for (int i = 0; i < 5; ++i) {
    pts[static_cast<size_t>(i)].position = Vector3(0, 0, static_cast<float>(i));
    // Red rises by a quarter per point, 0, 0.25, 0.5, 0.75, 1, which gives every row its own value
    // and lets the last loop check the row order too.
    pts[static_cast<size_t>(i)].color = Color(static_cast<float>(i) / 4.0f, 0.0f, 1.0f, 1.0f);
  }
  spline->SetPoints(pts);
  auto* exporter = GameObject::Create("Exporter")->AddComponent<game::SkinTextureExporter>();
  exporter->TexturesRoot = "strips";
  exporter->_splineComputer.emplace_back(spline);
  std::vector<std::string> written = exporter->ExportTextures();
  // Restored before the first assertion, because a failed ASSERT leaves the test at once and would
  // keep the changed path for later tests.
  Application::SetDataPath(before);

  ASSERT_EQ(written.size(), 1u);
  std::filesystem::path file(written[0]);
  EXPECT_EQ(file.parent_path(), out.path() / "strips");
  EXPECT_EQ(file.filename().string().find('/'), std::string::npos);
  EXPECT_EQ(file.filename().string().rfind("..", 0), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(file));
  auto strip = Texture2D::LoadFile(file.string());
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->Width(), 1);
  ASSERT_EQ(strip->Height(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(strip->GetPixel(0, i).r, static_cast<float>(i) / 4.0f, 0.01f) << i;
}

TEST_F(RopeTest, TheOptimizerResamplesAndPaintsTheSpline) {
  GameObject* rope = GameObject::Create("Rope");
  auto* spline = rope->AddComponent<SplineComputer>();
  std::vector<SplinePoint> pts(9);
  for (int i = 0; i < 9; ++i) pts[static_cast<size_t>(i)].position = Vector3(0, 0, static_cast<float>(i));
  spline->SetPoints(pts);
  // The optimizer is given no spline reference; it works on the one that sits on its own object.
  auto* optimizer = rope->AddComponent<game::StringOptimizer>();
  optimizer->SetMaxPointsCount(4);
  optimizer->Optimize();
  ASSERT_EQ(spline->PointCount(), 4);
  EXPECT_NEAR(spline->GetPoint(1).position.z, 2.0f, 1e-3f);  // percent 1/4 of 8 units
  EXPECT_NEAR(spline->GetPoint(3).position.z, 6.0f, 1e-3f);  // the last falls short of the end

  optimizer->meshGradient.SetKeys({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 1, 0, 1), 1.0f}}, {{1.0f, 0.0f}});
  // Colours are spread differently from positions. The last of the four points was sampled at 3/4
  // of the length but takes the gradient's end colour in full, where 3/4 would give a green of
  // only 0.75.
  optimizer->UpdateColor();
  EXPECT_NEAR(spline->GetPoint(0).color.r, 1.0f, 1e-3f);
  EXPECT_NEAR(spline->GetPoint(3).color.g, 1.0f, 1e-3f);
}

// The authored figure: eleven limbs in slot order, each with its rope, emitter and bone.
TEST_F(RopeTest, TheFigureTemplateHoldsElevenWoundLimbs) {
  // The template path is relative, so the data root has to be set before it is loaded.
  Project::SetDataRoot(testing_support::DataRoot());
  GameObject* root = InstantiateTemplate("templates/figure.json");
  ASSERT_NE(root, nullptr);
  auto* character = root->GetComponent<game::StringCharacter>();
  ASSERT_NE(character, nullptr);
  EXPECT_LE(character->partsGroups.size(), 7u);
  for (int slot = 0; slot < 11; ++slot) {
    game::StringPart* part = character->stringParts[static_cast<size_t>(slot)];
    ASSERT_NE(part, nullptr) << slot;
    // The figure can be reached by slot number or by body part, and both ways must lead to the
    // same limb.
    EXPECT_EQ(character->bodyDictionary.at(game::kSlotParts[slot]).Get(), part);
    EXPECT_GT(part->mySpline->PointCount(), 20) << part->Name();
    EXPECT_EQ(part->boneTransform->GetGameObject()->name, "Bone");
    EXPECT_NE(part->stringEmitter.Get(), nullptr);
    EXPECT_GT(part->GetLenght(), 1.0f);
  }
  EXPECT_TRUE(character->stringParts[game::Slot::head]->isHead);
  EXPECT_EQ(character->myHealthListners.size(), 5u);
  // The listeners must point at this very instance, or hits on the loaded figure would be charged
  // to another character or to none.
  for (auto& listener : character->myHealthListners) EXPECT_EQ(listener->myCharacter.Get(), character);
}

// The figure's skeleton: each joint turns about its own end of its limb (a knee at the shin's top,
// not at the foot) and carries that limb and every limb further out, nothing else.
TEST_F(RopeTest, EachJointOfTheFigureSwingsItsLimbAndTheOnesBelow) {
  namespace Slot = game::Slot;
  Project::SetDataRoot(testing_support::DataRoot());
  GameObject* root = InstantiateTemplate("templates/figure.json");
  ASSERT_NE(root, nullptr);
  auto* character = root->GetComponent<game::StringCharacter>();
  // Measures the middle of the rope and not its start, because a limb's start may lie on the joint
  // itself and would then stay put while the limb turns.
  auto mid = [&](int slot) {
    return character->stringParts[static_cast<size_t>(slot)]->mySpline->EvaluatePosition(0.5);
  };
  struct Case {
    const char* joint;
    int limb;
    bool atTop;  // the joint sits at the limb's upper end (else at its lower end)
    std::set<int> carried;
  };
  // Paths are relative to Rig, and a joint nested in another is carried along with it. Turning
  // Hips therefore moves all eleven limbs, while ForearmL moves just one.
  const Case cases[] = {
      {"Hips", Slot::belly, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"Hips/Spine",
       Slot::body,
       false,
       {Slot::body, Slot::head, Slot::leftArm, Slot::leftForearm, Slot::rightArm, Slot::rightForearm}},
      {"Hips/Spine/Head", Slot::head, false, {Slot::head}},
      {"Hips/Spine/ArmL", Slot::leftArm, true, {Slot::leftArm, Slot::leftForearm}},
      {"Hips/Spine/ArmL/ForearmL", Slot::leftForearm, true, {Slot::leftForearm}},
      {"Hips/Spine/ArmR", Slot::rightArm, true, {Slot::rightArm, Slot::rightForearm}},
      {"Hips/Spine/ArmR/ForearmR", Slot::rightForearm, true, {Slot::rightForearm}},
      {"Hips/LegL", Slot::leftLeg, true, {Slot::leftLeg, Slot::leftKnee}},
      {"Hips/LegL/KneeL", Slot::leftKnee, true, {Slot::leftKnee}},
      {"Hips/LegR", Slot::rightLeg, true, {Slot::rightLeg, Slot::rightKnee}},
      {"Hips/LegR/KneeR", Slot::rightKnee, true, {Slot::rightKnee}},
  };
  for (const Case& c : cases) {
    Transform* joint = root->GetTransform()->Find(std::string("Rig/") + c.joint);
    ASSERT_NE(joint, nullptr) << c.joint;
    game::StringPart* limb = character->stringParts[static_cast<size_t>(c.limb)];
    // The bone lies halfway along the limb, so the limb's two ends are its start and the start
    // mirrored through the bone.
    Vector3 start = limb->GetTransform()->Position();
    // The bone is the midpoint, (start + end) / 2, solved here for the end. With a start at height
    // 3 and the bone at 2, the end is at 1.
    Vector3 end = 2.0f * limb->boneTransform->Position() - start;
    // Picks the upper or lower end whichever way the limb was wound. If the start is higher, atTop
    // selects the start and a joint at the bottom selects the end; if the limb runs upwards, the
    // choice flips.
    Vector3 pivot = (start.y > end.y) == c.atTop ? start : end;
    EXPECT_NEAR(glm::distance(joint->Position(), pivot), 0.0f, 1e-4f) << c.joint;

    std::array<Vector3, 11> before;
    // Taken anew for each joint, so movement is measured against the pose just before this turn.
    for (int slot = 0; slot < 11; ++slot) before[static_cast<size_t>(slot)] = mid(slot);
    joint->SetLocalEulerAngles(Vector3(40, 0, 0));
    for (int slot = 0; slot < 11; ++slot) {
      bool moved = glm::distance(mid(slot), before[static_cast<size_t>(slot)]) > 1e-3f;
      // Compares in both directions: a limb that should follow but stays fails, and so does one
      // that moves without being listed.
      EXPECT_EQ(moved, c.carried.count(slot) == 1)
          << c.joint << " and " << character->stringParts[static_cast<size_t>(slot)]->Name();
    }
    // Turned back before the next case, since joints further out inherit this rotation and their
    // pivots and limbs would be measured in a bent pose.
    joint->SetLocalEulerAngles(Vector3(0.0f));
  }
}

}  // namespace
}  // namespace rope_test
