#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class TransformTest : public testing_support::EngineTest {};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, WorldAndLocalRoundTripThroughParents) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 1});
  // +90 about y turns +z into +x; the parent's scale doubles the offset.
  ExpectNear(child->transform()->Position(), {3, 2, 3});
  ExpectNear(child->transform()->InverseTransformPoint(child->transform()->Position()), {0, 0, 0});
  child->transform()->SetPosition({5, 5, 5});
  ExpectNear(child->transform()->Position(), {5, 5, 5});
}
