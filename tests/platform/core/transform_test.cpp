/*
 * Builds small GameObject hierarchies and checks the numbers their transforms report after
 * parenting, moving, turning and reordering. Each test creates its own objects through the engine
 * fixture, changes a parent or child, and compares world or local values read back with
 * hand-computed ones. Positions, scales and directions go through ExpectNear because rotations
 * leave rounding error; versions, indices and pointers are compared exactly.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class TransformTest : public testing_support::EngineTest {};

// The tolerance is absolute and applies to each component separately, so it suits the small
// coordinates used here.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, WorldAndLocalRoundTripThroughParents) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform()->SetPosition({1, 2, 3});
  parent->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
  parent->GetTransform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  child->GetTransform()->SetParent(parent->GetTransform(), false);
  child->GetTransform()->SetLocalPosition({0, 0, 1});
  // +90 about y turns +z into +x; the parent's scale doubles the offset.
  ExpectNear(child->GetTransform()->Position(), {3, 2, 3});
  ExpectNear(child->GetTransform()->InverseTransformPoint(child->GetTransform()->Position()), {0, 0, 0});
  // Setting a world position on a child has to undo the parent's offset, rotation and scale: (5,
  // 5, 5) is stored as local (-1, 1.5, 2), which maps back to the same point.
  child->GetTransform()->SetPosition({5, 5, 5});
  ExpectNear(child->GetTransform()->Position(), {5, 5, 5});
  ExpectNear(child->GetTransform()->LossyScale(), {2, 2, 2});
  ExpectNear(child->GetTransform()->Forward(), Vec3::right);
}

TEST_F(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform()->SetPosition({10, 0, 0});
  parent->GetTransform()->SetRotation(Quat::Euler(0, 0, 90));
  GameObject* a = GameObject::Create("a");
  a->GetTransform()->SetPosition({1, 1, 1});
  a->GetTransform()->SetParent(parent->GetTransform(), true);
  ExpectNear(a->GetTransform()->Position(), {1, 1, 1});

  GameObject* b = GameObject::Create("b");
  b->GetTransform()->SetPosition({1, 0, 0});
  // With false the old numbers are kept but reinterpreted: (1, 0, 0) was a world position and is
  // now an offset from the parent.
  b->GetTransform()->SetParent(parent->GetTransform(), false);
  ExpectNear(b->GetTransform()->LocalPosition(), {1, 0, 0});
  // Local +x under a 90 degree roll points up.
  ExpectNear(b->GetTransform()->Position(), {10, 1, 0});

  // Back to the root keeping the world pose; a cycle is refused.
  b->GetTransform()->SetParent(nullptr, true);
  ExpectNear(b->GetTransform()->Position(), {10, 1, 0});
  // a is already a child of parent, so accepting this would close a loop; parent stays at the
  // root.
  parent->GetTransform()->SetParent(a->GetTransform());
  EXPECT_EQ(parent->GetTransform()->Parent(), nullptr);
}

TEST_F(TransformTest, MovingAParentMovesChildrenAndBumpsTheirVersion) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->GetTransform()->SetParent(parent->GetTransform(), false);
  child->GetTransform()->SetLocalPosition({0, 1, 0});
  uint64_t before = child->GetTransform()->WorldVersion();
  parent->GetTransform()->Translate({0, 0, 5}, Space::World);
  EXPECT_GT(child->GetTransform()->WorldVersion(), before);
  ExpectNear(child->GetTransform()->Position(), {0, 1, 5});
  // The parent swings from (0, 0, 5) to (5, 0, 0). The child's offset lies along the rotation
  // axis, so it stays one unit above.
  parent->GetTransform()->RotateAround({0, 0, 0}, Vec3::up, 90);
  ExpectNear(child->GetTransform()->Position(), {5, 1, 0});
}

TEST_F(TransformTest, SiblingOrderAndPaths) {
  GameObject* root = GameObject::Create("UI");
  std::vector<GameObject*> kids;
  for (const char* n : {"A", "B", "C"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->GetTransform()->SetParent(root->GetTransform(), false);
  }
  GameObject* leaf = GameObject::Create("Play");
  leaf->GetTransform()->SetParent(kids[1]->GetTransform(), false);
  // Moving C to the front turns the order A, B, C into C, A, B, which is why A is then at index 1.
  kids[2]->GetTransform()->SetAsFirstSibling();
  EXPECT_EQ(root->GetTransform()->GetChild(0)->GetGameObject(), kids[2]);
  EXPECT_EQ(kids[0]->GetTransform()->GetSiblingIndex(), 1);
  // Transform::Find starts below the transform it is called on, while FindByPath on the scene
  // includes the root's own name.
  EXPECT_EQ(root->GetTransform()->Find("B/Play")->GetGameObject(), leaf);
  EXPECT_EQ(root->GetTransform()->Find("B/Nope"), nullptr);
  EXPECT_EQ(rt().ActiveScene()->FindByPath("UI/B/Play"), leaf);
  leaf->SetActive(false);
  EXPECT_EQ(rt().ActiveScene()->FindByPath("UI/B/Play"), leaf) << "paths find inactive objects too";
  EXPECT_EQ(GameObject::Find("Play"), nullptr) << "Find skips inactive objects";
}
