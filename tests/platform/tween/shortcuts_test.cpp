#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;

namespace {
class Shortcuts : public tween_test::TweenTest {
 protected:
  Transform* NewTransform(const char* name = "t") { return GameObject::Create(name)->GetTransform(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(Shortcuts, MovesAndAxesKeepTheOtherAxes) {
  Transform* parent = NewTransform("parent");
  parent->SetPosition({0, 10, 0});
  Transform* t = NewTransform();
  t->SetParent(parent, false);
  t->SetLocalPosition({1, 2, 3});
  Move(t, {5, 12, 3}, 1.0f).SetEase(Ease::Linear);
  LocalMoveZ(t, 7.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
  Quarters(2);
  // The world move runs first each frame; the z tween then rewrites z alone.
  ExpectNear(t->Position(), {3, 12, 5});
  Quarters(2);
  ExpectNear(t->LocalPosition(), {5, 2, 7});
}

TEST_F(Shortcuts, ScaleAndScaleAxis) {
  Transform* t = NewTransform();
  Scale(t, 3.0f, 0.5f).SetEase(Ease::Linear);
  Quarters(1);
  ExpectNear(t->LocalScale(), {2, 2, 2});
  Quarters(1);
  ScaleY(t, 1.0f, 0.5f);
  Quarters(2);
  ExpectNear(t->LocalScale(), {3, 1, 3});
}

TEST_F(Shortcuts, RotateModes) {
  Transform* fast = NewTransform();
  Transform* beyond = NewTransform();
  Rotate(fast, {0, 720, 0}, 1.0f).SetEase(Ease::Linear);  // 720 is where it already is
  Rotate(beyond, {0, 720, 0}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
  Quarters(1);
  EXPECT_NEAR(Quat::Angle(fast->Rotation(), Quat::Identity()), 0.0f, 1e-2f);
  EXPECT_NEAR(beyond->EulerAngles().y, 180.0f, 1e-2f);
  Quarters(2);
  EXPECT_NEAR(beyond->EulerAngles().y, 180.0f, 1e-2f);  // 540
  // Fast takes the short way: 350 -> 10 passes through 0, not 180.
  Transform* wrap = NewTransform();
  wrap->SetEulerAngles({0, 350, 0});
  LocalRotate(wrap, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_NEAR(Quat::Angle(wrap->Rotation(), Quat::Identity()), 0.0f, 1e-2f);
}

TEST_F(Shortcuts, AdditiveRotationKeepsOtherChanges) {
  Transform* t = NewTransform();
  Rotate(t, {0, 90, 0}, 1.0f, RotateMode::Additive).SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_NEAR(t->EulerAngles().y, 45.0f, 1e-2f);
  t->Rotate({0, 100, 0}, Space::World);  // game code turns it meanwhile
  Quarters(2);
  EXPECT_NEAR(t->EulerAngles().y, 190.0f, 1e-2f);
}

TEST_F(Shortcuts, LocalRotateZGoesThroughTheGivenAngles) {
  Transform* t = NewTransform();
  t->SetLocalEulerAngles({30, 0, 0});
  LocalRotateZ(t, 270.0f, 1.0f).SetEase(Ease::Linear);
  Quarters(2);
  Vector3 e = t->LocalEulerAngles();
  EXPECT_NEAR(e.x, 30.0f, 1e-2f);
  EXPECT_NEAR(e.z, 135.0f, 1e-2f);  // Fast would have gone the other way, through 315
}

TEST_F(Shortcuts, PathMovesAtEvenSpeedOverItsLength) {
  Transform* t = NewTransform();
  t->SetPosition({0, 0, 0});
  // Segments of 2 and 8: half the length is 3 along the second segment.
  Tween p = Path(t, {{2, 0, 0}, {2, 0, 8}}, 2.0f).SetEase(Ease::Linear);
  Quarters(1);
  ExpectNear(t->Position(), {1.25f, 0, 0});
  Quarters(3);
  ExpectNear(t->Position(), {2, 0, 3});
  Quarters(4);
  ExpectNear(t->Position(), {2, 0, 8});
  // Relative paths start from wherever the object is; speed-based ones take units a second.
  Transform* r = NewTransform();
  r->SetPosition({10, 0, 0});
  Path(r, {{0, 0, 4}}, 2.0f).SetRelative().SetSpeedBased().SetEase(Ease::Linear);
  Quarters(4);
  ExpectNear(r->Position(), {10, 0, 2});
  // A path without points has nowhere to go and stays put.
  Transform* still = NewTransform();
  still->SetPosition({1, 2, 3});
  Path(still, {}, 1.0f);
  Quarters(2);
  ExpectNear(still->Position(), {1, 2, 3});
}

TEST_F(Shortcuts, ShakeWithoutRandomnessIsTheSameOnEverySeed) {
  auto record = [&](uint64_t seed) {
    rt().GetRandom().Seed(seed);
    Transform* t = NewTransform();
    t->SetLocalPosition({1, 1, 1});
    ShakePosition(t, 1.0f, Vector3(0.5f, 0.25f, 0.0f), 10, 0.0f);
    std::vector<Vector3> trail;
    for (int i = 0; i < 70; ++i) {
      Frames(1);
      trail.push_back(t->LocalPosition());
    }
    return trail;
  };
  std::vector<Vector3> first = record(1), second = record(99);
  ASSERT_EQ(first.size(), second.size());
  float reach = 0.0f;
  for (size_t i = 0; i < first.size(); ++i) {
    ExpectNear(first[i], second[i], 0.0f);
    EXPECT_EQ(first[i].z, 1.0f);  // a zero strength axis never moves
    EXPECT_LE(std::fabs(first[i].x - 1.0f), 0.5f + 1e-5f);
    reach = std::max(reach, std::fabs(first[i].x - 1.0f));
  }
  EXPECT_GT(reach, 0.25f);
  ExpectNear(first.back(), {1, 1, 1});  // it ends where it began
}

TEST_F(Shortcuts, RandomShakesRepeatWithTheSeed) {
  auto endOfFirstJolt = [&](uint64_t seed) {
    rt().GetRandom().Seed(seed);
    Transform* t = NewTransform();
    ShakePosition(t, 1.0f, 1.0f, 10, 90.0f);
    Frames(6);  // one jolt is a tenth of a second
    return t->LocalPosition();
  };
  Vector3 a = endOfFirstJolt(5), b = endOfFirstJolt(5), c = endOfFirstJolt(6);
  ExpectNear(a, b, 0.0f);
  EXPECT_GT(glm::length(a - c), 1e-3f);
}

TEST_F(Shortcuts, PunchSwingsAndSettles) {
  Transform* t = NewTransform();
  // 3 swings a second for 1.25 s: 4 swings, 5 legs of a quarter second each.
  PunchScale(t, {1, 0, 0}, 1.25f, 3, 0.5f);
  float most = 0.0f, least = 10.0f;
  for (int i = 0; i < 5; ++i) {
    Quarters(1);
    most = std::max(most, t->LocalScale().x);
    least = std::min(least, t->LocalScale().x);
  }
  EXPECT_NEAR(most, 2.0f, 1e-4f);     // the kick at full strength
  EXPECT_NEAR(least, 0.625f, 1e-4f);  // the first swing back: 3/4 of it at half elasticity
  ExpectNear(t->LocalScale(), {1, 1, 1});
  EXPECT_FLOAT_EQ(t->LocalScale().y, 1.0f);
}

TEST_F(Shortcuts, ShakeAndPunchRotationEndWhereTheyBegan) {
  Transform* t = NewTransform();
  t->SetLocalEulerAngles({0, 45, 0});
  ShakeRotation(t, 0.5f, {0, 0, 20});
  PunchRotation(NewTransform(), {0, 30, 0}, 0.5f);
  Frames(10);
  EXPECT_GT(Quat::Angle(t->LocalRotation(), Quat::Euler(0, 45, 0)), 0.5f);
  Frames(30);
  EXPECT_NEAR(Quat::Angle(t->LocalRotation(), Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
}

TEST_F(Shortcuts, GenericShakeDrivesAnyVector) {
  // What a rect's anchored-position shake does: a 2D value with no z strength.
  Vector2 anchored(100, 50);
  ShakeVector([&] { return Vector3(anchored, 0.0f); }, [&](const Vector3& v) { anchored = Vector2(v); }, 0.5f,
              {8, 8, 0});
  Frames(5);
  EXPECT_GT(glm::length(anchored - Vector2(100, 50)), 0.5f);
  Frames(30);
  EXPECT_NEAR(anchored.x, 100.0f, 1e-4f);
  EXPECT_NEAR(anchored.y, 50.0f, 1e-4f);
}

TEST_F(Shortcuts, NullTransformGivesAnEmptyTween) {
  LogCapture log;
  Tween t = Move(nullptr, {1, 1, 1}, 1.0f).SetLoops(2);
  ShakePosition(nullptr, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(log.Count("null transform"), 2);
  Frames(3);
  EXPECT_EQ(TotalActiveTweens(), 0);
}
