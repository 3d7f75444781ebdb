// The spline component: spaces, point editing, rebuild notifications and authored data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneLoader.h"
#include "platform/spline/Register.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "tests/platform/spline/SplineFixtures.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spline_test::ExpectNear;
using spline_test::MakeSpline;
using spline_test::PointsAt;

namespace {
class SplineComputerTest : public testing_support::EngineTest {};

// Counts the rebuilds its spline tells it of.
class RebuildCounter : public SplineUser {
 public:
  int heard = 0;

 protected:
  void OnSplineRebuilt() override { ++heard; }
};
}  // namespace

TEST_F(SplineComputerTest, LocalSpaceSplineFollowsItsMovedObject) {
  GameObject* g = GameObject::Create("Track");
  auto* s = g->AddComponent<SplineComputer>();
  s->SetSpace(SplineSpace::Local);
  s->SetPoints(PointsAt({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}), SplineSpace::Local);
  ExpectNear(s->EvaluatePosition(0.5), {0, 0, 5});

  g->GetTransform()->SetPosition({10, 0, 0});
  g->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));  // +z turns to +x
  ExpectNear(s->EvaluatePosition(0.5), {15, 0, 0});
  ExpectNear(s->Evaluate(0.5).forward, {1, 0, 0});
  ExpectNear(s->GetPoint(2).position, {20, 0, 0});
  ExpectNear(s->GetPoint(2, SplineSpace::Local).position, {0, 0, 10});
  // A scaled object scales the length, and percent stays the fraction of it.
  g->GetTransform()->SetLocalScale({2, 2, 2});
  EXPECT_NEAR(s->CalculateLength(), 20.0, 1e-4);
  ExpectNear(s->EvaluatePosition(0.25), {15, 0, 0});

  // A non-uniform scale stretches it unevenly: along local z (world x) three times.
  g->GetTransform()->SetLocalScale({1, 1, 3});
  EXPECT_NEAR(s->CalculateLength(), 30.0, 1e-4);
  ExpectNear(s->EvaluatePosition(0.5), {25, 0, 0});
  g->GetTransform()->SetLocalScale({2, 2, 2});

  // Points written in world space land where they were asked, and stay with the object.
  s->SetPoint(0, SplinePoint({10, 0, -4}));
  ExpectNear(s->GetPoint(0, SplineSpace::Local).position, {2, 0, 0}, 1e-4f);  // -z is local +x
  g->GetTransform()->SetPosition({0, 0, 0});
  ExpectNear(s->GetPoint(0).position, {0, 0, -4});

  // A world-space spline ignores its object.
  SplineComputer* world = MakeSpline({{0, 0, 0}, {0, 0, 10}});
  world->GetTransform()->SetPosition({50, 0, 0});
  ExpectNear(world->EvaluatePosition(1.0), {0, 0, 10});
  // Switching its space keeps the spline where it is in the world.
  world->SetSpace(SplineSpace::Local);
  ExpectNear(world->EvaluatePosition(1.0), {0, 0, 10});
  ExpectNear(world->GetPoint(1, SplineSpace::Local).position, {-50, 0, 10});
}

TEST_F(SplineComputerTest, EditsAnswerAtOnceAndUsersHearOfThemAtTheEndOfTheFrame) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}});
  auto* user = GameObject::Create("User")->AddComponent<RebuildCounter>();
  user->spline = s;
  Frames(1);
  int before = user->heard;

  s->AddPoint(SplinePoint({0, 0, 20}));
  s->SetPoint(0, SplinePoint({0, 0, -10}));
  EXPECT_EQ(s->PointCount(), 3);
  EXPECT_NEAR(s->CalculateLength(), 30.0, 1e-4);  // queries see the edit before any rebuild
  EXPECT_EQ(user->heard, before);
  Frames(1);
  EXPECT_EQ(user->heard, before + 1);  // two edits, one rebuild
  Frames(1);
  EXPECT_EQ(user->heard, before + 1);

  s->RebuildImmediate();
  EXPECT_EQ(user->heard, before + 2);
  // Out-of-range indices change nothing.
  s->SetPoint(7, SplinePoint({1, 1, 1}));
  EXPECT_EQ(s->PointCount(), 3);
  ExpectNear(s->GetPoint(-1).position, {0, 0, 0});

  // A destroyed user or spline is dropped quietly.
  Destroy(user->GetGameObject());
  s->Rebuild();
  Frames(1);
  Destroy(s->GetGameObject());
  Frames(2);
}

TEST_F(SplineComputerTest, LoadsFromSceneData) {
  RegisterSplineComponents();
  Json scene = Json::parse(R"({
    "name": "Test",
    "objects": [
      { "id": "track", "name": "Track", "position": [0, 0, 5],
        "components": [ { "type": "SplineComputer", "splineType": "Linear", "space": "Local", "closed": false,
                          "points": [ { "position": [0, 0, 0], "normal": [0, 1, 0], "size": 2, "color": "#FF0000" },
                                      { "position": [0, 0, 10], "size": 4, "color": [0, 0, 1, 1] } ] } ] },
      { "name": "Road",
        "components": [ { "type": "SplineMesh", "spline": {"ref": "track"}, "size": 1.5,
                          "channels": [ { "clipFrom": 0.25, "clipTo": 0.75, "count": 3, "autoCount": false,
                                          "meshes": [ { "mesh": "meshes/plank.obj", "offset": [0, 0.1, 0],
                                                        "scale": [2, 1, 1], "rotation": [0, 0, 0] } ] } ] } ] },
      { "name": "Rider",
        "components": [ { "type": "SplineFollower", "spline": {"ref": "track"}, "followSpeed": 9,
                          "direction": "Backward", "updateMethod": "FixedUpdate", "startPercent": 0.5 } ] }
    ]
  })");
  SceneLoader::BuildScene(*rt().ActiveScene(), scene, "test.json");
  auto* s = GameObject::Find("Track")->GetComponent<SplineComputer>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->PointCount(), 2);
  EXPECT_EQ(s->GetSpace(), SplineSpace::Local);
  EXPECT_EQ(s->Type(), SplineType::Linear);
  ExpectNear(s->EvaluatePosition(1.0), {0, 0, 15});
  EXPECT_NEAR(s->Evaluate(0.5).size, 3.0f, 1e-5f);
  EXPECT_NEAR(s->GetPoint(0).color.r, 1.0f, 1e-6f);

  auto* f = GameObject::Find("Rider")->GetComponent<SplineFollower>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->spline.Get(), s);
  EXPECT_EQ(f->direction, SplineDirection::Backward);
  EXPECT_EQ(f->updateMethod, SplineUpdateMethod::FixedUpdate);
  ExpectNear(f->GetTransform()->Position(), {0, 0, 10});  // placed at its start percent on waking

  auto* road = GameObject::Find("Road")->GetComponent<SplineMesh>();
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->spline.Get(), s);
  EXPECT_FLOAT_EQ(road->size, 1.5f);
  ASSERT_EQ(road->ChannelCount(), 1);
  EXPECT_DOUBLE_EQ(road->GetChannel(0)->clipTo, 0.75);
  EXPECT_EQ(road->GetChannel(0)->count, 3);
  ASSERT_EQ(road->GetChannel(0)->meshes.size(), 1u);
  EXPECT_EQ(road->GetChannel(0)->meshes[0].mesh, "meshes/plank.obj");
  ExpectNear(road->GetChannel(0)->meshes[0].scale, {2, 1, 1});

  // Bad point data is a load error naming the place.
  Json bad = scene;
  bad["objects"][0]["components"][0]["points"][1]["colour"] = "#00FF00";
  try {
    SceneLoader::BuildScene(*rt().ActiveScene(), bad, "bad.json");
    FAIL() << "an unknown point field loaded";
  } catch (const LoadError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("bad.json"));
    EXPECT_THAT(e.what(), testing::HasSubstr("colour"));
  }
}

TEST_F(SplineComputerTest, MovedLocalSplineAnswersAsTheSameSplineBuiltInTheWorld) {
  const std::vector<Vector3> local = {{0, 0, 0}, {1, 2, 3}, {4, 2, 4}, {5, -1, 9}, {9, 0, 10}};
  GameObject* parent = GameObject::Create("Parent");
  GameObject* g = GameObject::Create("Track");
  g->GetTransform()->SetParent(parent->GetTransform(), false);
  auto* s = g->AddComponent<SplineComputer>();
  s->SetSpace(SplineSpace::Local);
  s->SetPoints(PointsAt(local), SplineSpace::Local);
  s->Evaluate(0.5);  // measured once here, before the moves

  struct Pose {
    const char* name;
    Vector3 position, euler, scale, parentScale;
  };
  const Pose poses[] = {
      {"moved and turned", {3, -2, 7}, {10, 70, 5}, {1, 1, 1}, {1, 1, 1}},
      {"uniformly scaled", {0, 1, 0}, {0, 200, 30}, {0.5f, 0.5f, 0.5f}, {3, 3, 3}},
      {"mirrored", {1, 1, 1}, {0, 45, 0}, {-2, 2, 2}, {1, 1, 1}},
      {"stretched", {1, 1, 1}, {0, 45, 0}, {1, 1, 1}, {1, 4, 1}},
  };
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    parent->GetTransform()->SetLocalScale(pose.parentScale);
    g->GetTransform()->SetLocalPosition(pose.position);
    g->GetTransform()->SetLocalEulerAngles(pose.euler);
    g->GetTransform()->SetLocalScale(pose.scale);
    SplineComputer* world = MakeSpline({});
    world->SetPoints(s->GetPoints(SplineSpace::World));
    EXPECT_NEAR(s->CalculateLength(), world->CalculateLength(), 1e-4 * world->CalculateLength());
    for (double p : {0.0, 0.2, 0.45, 0.8, 1.0}) {
      SplineSample a = s->Evaluate(p), b = world->Evaluate(p);
      ExpectNear(a.position, b.position, 1e-3f);
      ExpectNear(a.forward, b.forward, 1e-3f);
      ExpectNear(a.up, b.up, 1e-3f);
    }
  }
}

// A distorted local spline is measured once per distortion and then only moved: each answer must
// still be the one of the same curve measured afresh in the world, through moves and turns under
// one distortion, a change of it, and an edit of the points.
TEST_F(SplineComputerTest, DistortedLocalSplineStaysMeasuredInTheWorldAsItMoves) {
  const std::vector<Vector3> local = {{0, 0, 0}, {1, 2, 3}, {4, 2, 4}, {5, -1, 9}, {9, 0, 10}};
  GameObject* g = GameObject::Create("Limb");
  auto* s = g->AddComponent<SplineComputer>();
  s->SetSpace(SplineSpace::Local);
  s->SetPoints(PointsAt(local), SplineSpace::Local);

  auto expectAsMeasuredInTheWorld = [&](const char* step) {
    SCOPED_TRACE(step);
    SplineComputer* world = MakeSpline({});
    world->SetPoints(s->GetPoints(SplineSpace::World));
    double length = world->CalculateLength();
    EXPECT_NEAR(s->CalculateLength(), length, 1e-5 * length);
    for (double p : {0.0, 0.1, 0.37, 0.5, 0.81, 1.0}) {
      SplineSample a = s->Evaluate(p), b = world->Evaluate(p);
      ExpectNear(a.position, b.position, 1e-4f * static_cast<float>(length));
      ExpectNear(a.forward, b.forward, 1e-3f);
      ExpectNear(s->EvaluatePosition(p), b.position, 1e-4f * static_cast<float>(length));
    }
    EXPECT_NEAR(s->Travel(0.2, 0.3 * length), world->Travel(0.2, 0.3 * length), 1e-5);
  };

  struct Distortion {
    const char* name;
    Vector3 scale;
  } distortions[] = {
      {"uniform", {1.5f, 1.5f, 1.5f}},
      {"widened", {1.0035f, 1.001f, 1.0035f}},
      {"stretched", {1.0f, 3.0f, 0.5f}},
  };
  struct Pose {
    Vector3 position, euler;
  } poses[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, -2, 7}, {10, 70, 5}}, {{-40, 5, 100}, {-30, 160, 80}}};
  for (const Distortion& d : distortions) {
    SCOPED_TRACE(d.name);
    g->GetTransform()->SetLocalScale(d.scale);
    for (const Pose& pose : poses) {
      g->GetTransform()->SetLocalPosition(pose.position);
      g->GetTransform()->SetLocalEulerAngles(pose.euler);
      expectAsMeasuredInTheWorld("moved");
    }
  }
  // Under one distortion, the points change: the curve measured before must not answer.
  s->SetPoint(4, SplinePoint({20, 0, 3}), SplineSpace::Local);
  expectAsMeasuredInTheWorld("edited point");
  g->GetTransform()->SetLocalPosition({1, 1, 1});
  expectAsMeasuredInTheWorld("edited point, moved");
  // A turn of a stretched limb changes how its stretch lies on the curve: no shortcut may take it.
  g->GetTransform()->SetLocalScale({1.0f, 1.0f, 4.0f});
  expectAsMeasuredInTheWorld("stretched along z");
  g->GetTransform()->SetLocalScale({4.0f, 1.0f, 1.0f});
  expectAsMeasuredInTheWorld("stretched along x");
  // An edit answered under a shape-keeping scale must not leave the stretched measure standing.
  g->GetTransform()->SetLocalScale({2.0f, 2.0f, 2.0f});
  s->SetPoint(1, SplinePoint({-3, 6, 2}), SplineSpace::Local);
  expectAsMeasuredInTheWorld("edited while uniformly scaled");
  g->GetTransform()->SetLocalScale({4.0f, 1.0f, 1.0f});
  expectAsMeasuredInTheWorld("stretched along x again");
  // An edit answered only under a distortion must not leave the shape-keeping measure standing.
  s->SetPoint(2, SplinePoint({7, -4, 1}), SplineSpace::Local);
  expectAsMeasuredInTheWorld("edited while stretched");
  g->GetTransform()->SetLocalScale({3.0f, 3.0f, 3.0f});
  expectAsMeasuredInTheWorld("uniformly scaled after the edit");
}
