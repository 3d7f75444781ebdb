#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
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
  ExpectNear(child->transform()->LossyScale(), {2, 2, 2});
  ExpectNear(child->transform()->Forward(), Vec3::right);
}

TEST_F(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quat::Euler(0, 0, 90));
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({1, 1, 1});
  a->transform()->SetParent(parent->transform(), true);
  ExpectNear(a->transform()->Position(), {1, 1, 1});

  GameObject* b = GameObject::Create("b");
  b->transform()->SetPosition({1, 0, 0});
  b->transform()->SetParent(parent->transform(), false);
  ExpectNear(b->transform()->LocalPosition(), {1, 0, 0});
  // Local +x under a 90 degree roll points up.
  ExpectNear(b->transform()->Position(), {10, 1, 0});

  // Back to the root keeping the world pose; a cycle is refused.
  b->transform()->SetParent(nullptr, true);
  ExpectNear(b->transform()->Position(), {10, 1, 0});
  parent->transform()->SetParent(a->transform());
  EXPECT_EQ(parent->transform()->Parent(), nullptr);
}

TEST_F(TransformTest, MovingAParentMovesChildrenAndBumpsTheirVersion) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 1, 0});
  uint64_t before = child->transform()->WorldVersion();
  parent->transform()->Translate({0, 0, 5}, Space::World);
  EXPECT_GT(child->transform()->WorldVersion(), before);
  ExpectNear(child->transform()->Position(), {0, 1, 5});
  parent->transform()->RotateAround({0, 0, 0}, Vec3::up, 90);
  ExpectNear(child->transform()->Position(), {5, 1, 0});
}

TEST_F(TransformTest, SiblingOrderAndPaths) {
  GameObject* root = GameObject::Create("UI");
  std::vector<GameObject*> kids;
  for (const char* n : {"A", "B", "C"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform()->SetParent(root->transform(), false);
  }
  GameObject* leaf = GameObject::Create("Play");
  leaf->transform()->SetParent(kids[1]->transform(), false);
  kids[2]->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0)->gameObject(), kids[2]);
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform()->Find("B/Play")->gameObject(), leaf);
  EXPECT_EQ(root->transform()->Find("B/Nope"), nullptr);
  EXPECT_EQ(rt().ActiveScene()->FindByPath("UI/B/Play"), leaf);
  leaf->SetActive(false);
  EXPECT_EQ(rt().ActiveScene()->FindByPath("UI/B/Play"), leaf) << "paths find inactive objects too";
  EXPECT_EQ(GameObject::Find("Play"), nullptr) << "Find skips inactive objects";
}
