// Filling a drawn track: which slots get an object, which palette and entry it comes from, where
// it stands sideways, and how a pickup row lays its copies back along the track. Every draw comes
// from a scripted source, so each threshold is hit exactly.

#include <gtest/gtest.h>

#include <deque>

#include "editor/LevelEditorManager.h"
#include "editor/LevelObjectGroup.h"
#include "editor/LevelObjectPreset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "tests/core/GameCoreFixture.h"

using namespace engine;

namespace game_test {
namespace {

struct Draw {
  int min, max;
};

class GenerateTest : public GameCoreTest {
 protected:
  void SetUp() override {
    GameCoreTest::SetUp();
    for (int i = 0; i < 4; ++i)
      data.Write("templates/obstacle_" + std::to_string(i) + ".json",
                 R"({"name": "Obstacle)" + std::to_string(i) + R"("})");
    // Pickup rows: five copies 5 apart, the row itself half a unit right.
    for (int i = 0; i < 5; ++i)
      data.Write("templates/row_" + std::to_string(i) + ".json",
                 R"({"id": "row", "name": "Row)" + std::to_string(i) + R"(", "components": [
        {"type": "LevelObjectGroup", "cloners": [{"objects": [{"ref": "row/S0"}, {"ref": "row/S1"},
          {"ref": "row/S2"}, {"ref": "row/S3"}, {"ref": "row/S4"}], "distance": 5, "offsetX": 0.5}]}],
        "children": [{"name": "S0"}, {"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "S4"}]})");
  }

  // A straight track of `length` units running toward -z, as a reversed drawing does.
  void Build(float length, int obstacles = 4, int collectables = 5) {
    GameObject* root = GameObject::Create("LevelEditorRoot");
    GameObject* track = GameObject::Create("Track");
    spline = track->AddComponent<SplineComputer>();
    spline->SetType(SplineType::Linear);
    SplinePoint a, b;
    a.position = Vector3(0, 0, length);
    b.position = Vector3(0, 0, 0);
    spline->SetPoints({a, b});
    spline->RebuildImmediate();
    auto preset = [](const char* name, const std::string& prefix, int count, float minX, float maxX) {
      auto* p = GameObject::Create(name)->AddComponent<game::LevelObjectPreset>();
      for (int i = 0; i < count; ++i)
        p->levelObjects.push_back({nullptr, "templates/" + prefix + std::to_string(i) + ".json", minX, maxX});
      return p;
    };
    GameObject* holder = GameObject::Create("LevelEditorManager");
    holder->GetTransform()->SetParent(root->GetTransform(), false);
    manager = holder->AddComponent<game::LevelEditorManager>();
    manager->levelSpline.Reset(spline);
    manager->obstaclesPreset.Reset(preset("ObstaclePalette", "obstacle_", obstacles, -2.0f, 3.0f));
    manager->collectablePreset.Reset(preset("CollectablePalette", "row_", collectables, -1.0f, 1.5f));
    manager->random.rangeInt = [this](int min, int max) {
      draws.push_back({min, max});
      EXPECT_FALSE(ints.empty()) << "an unscripted integer draw";
      if (ints.empty()) return min;
      int v = ints.front();
      ints.pop_front();
      return v;
    };
    manager->random.rangeFloat = [this](float min, float max) {
      floatRanges.push_back({min, max});
      return sideways;
    };
  }

  // The objects generation placed (named after their template), in the order they were made.
  std::vector<GameObject*> Placed() const {
    std::vector<GameObject*> out;
    GameObject* holder = nullptr;
    for (GameObject* o : SceneManager::GetActiveScene()->GetRootGameObjects())
      if (o->name == "GeneratedLevelObjects") holder = o;
    if (!holder) return out;
    for (int i = 0; i < holder->GetTransform()->ChildCount(); ++i)
      out.push_back(holder->GetTransform()->GetChild(i)->GetGameObject());
    return out;
  }

  SplineComputer* spline = nullptr;
  game::LevelEditorManager* manager = nullptr;
  std::deque<int> ints;
  std::vector<Draw> draws;
  std::vector<std::pair<float, float>> floatRanges;
  float sideways = 1.25f;
};

TEST_F(GenerateTest, ATrackOf100UnitsAtDifficultyOneFillsSlotsOneToEight) {
  Build(100.0f);
  // Per slot: the empty-slot draw, the kind draw, the entry draw.
  for (int slot = 1; slot <= 8; ++slot) ints.insert(ints.end(), {0, slot % 2 ? 0 : 99, 0});
  manager->GenerateRandomLevel(1);
  EXPECT_TRUE(ints.empty());
  std::vector<GameObject*> placed = Placed();
  ASSERT_EQ(placed.size(), 8u);
  for (int slot = 1; slot <= 8; ++slot) {
    GameObject* o = placed[static_cast<size_t>(slot - 1)];
    bool obstacle = slot % 2 == 1;
    EXPECT_EQ(o->name, obstacle ? "Obstacle0" : "Row0") << "slot " << slot;
    SplineSample s = spline->Evaluate(0.1 * slot);
    Vector3 expected = s.position + s.right * sideways;
    EXPECT_NEAR(o->GetTransform()->Position().x, expected.x, 1e-4f) << "slot " << slot;
    EXPECT_NEAR(o->GetTransform()->Position().z, 100.0f - 10.0f * static_cast<float>(slot), 1e-3f)
        << "slot " << slot;
    // Sideways within the entry's own range.
    EXPECT_EQ(floatRanges[static_cast<size_t>(slot - 1)],
              obstacle ? std::make_pair(-2.0f, 3.0f) : std::make_pair(-1.0f, 1.5f));
  }
  // Every integer draw is 0..99 but the entry draws: all obstacles, and only the first three pickups.
  for (size_t i = 0; i < draws.size(); ++i) {
    int max = i % 3 != 2 ? 100 : ((i / 3) % 2 == 0 ? 4 : 3);
    EXPECT_EQ(draws[i].min, 0) << "draw " << i;
    EXPECT_EQ(draws[i].max, max) << "draw " << i;
  }
}

TEST_F(GenerateTest, TheRandomSourceDecidesEmptySlotsAndKindsOnItsThresholds) {
  struct Case {
    int empty, kind;
    const char* placed;  // "" when the slot stays empty
  };
  const Case cases[] = {{80, 70, "Obstacle1"}, {81, 0, ""}, {99, 0, ""}, {0, 71, "Row1"}, {50, 99, "Row1"}};
  for (const Case& c : cases) {
    ClearScenes();
    // 30 units: one slot, at a third of the track.
    Build(30.0f);
    ints = {c.empty};
    if (c.empty <= 80) ints.insert(ints.end(), {c.kind, 1});
    manager->GenerateRandomLevel(1);
    std::vector<GameObject*> placed = Placed();
    if (*c.placed == '\0') {
      EXPECT_TRUE(placed.empty()) << "empty draw " << c.empty;
    } else {
      ASSERT_EQ(placed.size(), 1u) << "empty draw " << c.empty;
      EXPECT_EQ(placed[0]->name, c.placed) << "kind draw " << c.kind;
    }
  }
  struct Pick {
    int r;
    bool obstacle;
  };
  for (Pick p : {Pick{0, true}, Pick{50, true}, Pick{51, false}, Pick{99, false}}) {
    ints = {p.r, 2};
    const game::LevelObject* picked = manager->GetRandomLevelObject();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->levelObjectPrefab, p.obstacle ? "templates/obstacle_2.json" : "templates/row_2.json")
        << p.r;
  }
}

TEST_F(GenerateTest, TheSlotCountRoundsHalvesToEven) {
  struct Case {
    float length;
    int difficulty;
    size_t objects;  // n - 2 slots, every one filled
  };
  // 25/10 = 2.5 gives 2 (no slot), 35/10 = 3.5 gives 4, 45/10 = 4.5 gives 4, 55/10 = 5.5 gives 6;
  // difficulty 0 spaces by 20, any other but 1 by 12.
  const Case cases[] = {{25, 1, 0}, {35, 1, 2}, {45, 1, 2}, {55, 1, 4}, {100, 0, 3}, {60, 7, 3}};
  for (const Case& c : cases) {
    ClearScenes();
    Build(c.length);
    ints.clear();
    for (int i = 0; i < 20; ++i) ints.insert(ints.end(), {0, 0, 0});
    manager->GenerateRandomLevel(c.difficulty);
    EXPECT_EQ(Placed().size(), c.objects) << c.length << " at difficulty " << c.difficulty;
  }
}

TEST_F(GenerateTest, APickupRowLaysItsCopiesBackAlongTheTrackNeverPastItsEnd) {
  Build(100.0f);
  ints = {0};
  sideways = -1.0f;
  GameObject* row = manager->CreateCollectable(0.1f);
  ASSERT_NE(row, nullptr);
  // distance 5 on 100 units: copy j at 0.1 - 0.05 j, held at 0 from the third on.
  const double percents[] = {0.1, 0.05, 0.0, 0.0, 0.0};
  for (int j = 0; j < 5; ++j) {
    SplineSample s = spline->Evaluate(percents[j]);
    // One unit up, and the row's own half unit plus the sideways -1.
    Vector3 expected = s.position + s.up + s.right * -0.5f;
    Vector3 got = row->GetTransform()->GetChild(j)->Position();
    EXPECT_NEAR(got.x, expected.x, 1e-4f) << "copy " << j;
    EXPECT_NEAR(got.y, expected.y, 1e-4f) << "copy " << j;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << "copy " << j;
  }
}

TEST_F(GenerateTest, ARestartTakesTheCustomLevelAway) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  Build(30.0f);
  ints = {0, 0, 0};
  manager->GenerateRandomLevel(1);
  ASSERT_EQ(Placed().size(), 1u);
  gm->ResetMe();
  Frames(1);
  EXPECT_TRUE(Placed().empty());
  EXPECT_FALSE(spline->GetGameObject()->ActiveSelf());
}

TEST_F(GenerateTest, GenerationHidesTheEditorRoot) {
  Build(25.0f);
  manager->CreateLevelWithDifficulty(1);
  EXPECT_FALSE(manager->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
}

TEST_F(GenerateTest, AnEmptyPaletteIsALoadErrorNamingTheFile) {
  std::string path = data.Write("scenes/empty_palette.json", R"({"name": "Editor", "objects": [
    {"name": "CollectablesPreset", "components": [{"type": "LevelObjectPreset", "levelObjects": []}]}]})");
  try {
    SceneManager::LoadSceneFile(path);
    FAIL() << "an empty palette loaded";
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("empty_palette.json"), std::string::npos) << what;
    EXPECT_NE(what.find("CollectablesPreset"), std::string::npos) << what;
    EXPECT_NE(what.find("levelObjects is empty"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace game_test
