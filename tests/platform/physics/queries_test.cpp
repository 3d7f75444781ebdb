/*
 * Checks raycasts, sphere casts, overlap queries, closest points and bounds against a small fixed
 * scene. The fixture lines up a trigger, two boxes and a sphere along +z and puts one more box
 * aside on +x, so expected distances follow from centres and half sizes. Layer masks, trigger
 * settings and length limits then decide which of them a query may find. No test here advances the
 * runtime: queries must answer from the current transforms and colliders.
 */
#include <gtest/gtest.h>

#include "platform/core/Project.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;
using physics_test::ExpectNear;
using physics_test::MakeBox;
using physics_test::MakeSphere;

namespace {
// Along +z from the origin: a trigger at 2, a box at 5, an obstacle box at 10 and a sphere at 15;
// off to the side, a box on "Ignore Raycast".
class QueriesTest : public testing_support::EngineTest {
 protected:
  // The boxes are 1 wide and the sphere has radius 1, so a ray from the origin along +z meets
  // faces at 1.5, 4.5 and 9.5 and the sphere at 14.
  void SetUp() override {
    EngineTest::SetUp();
    zone = MakeBox("Zone", {0, 0, 2}, Body::Static, true);
    box = MakeBox("Box", {0, 0, 5});
    obstacle = MakeBox("Obstacle", {0, 0, 10});
    obstacle->layer = LayerMask::NameToLayer("Obstacle");
    ball = MakeSphere("Ball", {0, 0, 15}, Body::Static, false, 1.0f);
    hidden = MakeBox("Hidden", {5, 0, 0});
    hidden->layer = LayerMask::NameToLayer("Ignore Raycast");
  }
  GameObject *zone, *box, *obstacle, *ball, *hidden;
};

// Keeps the order of the hits, since the order is part of what is tested.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.collider->Name());
  return out;
}

// Sorted by name, so tests don't depend on the order in which an overlap query finds things.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  for (const auto* c : found) out.push_back(c->Name());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// Sends the same ray with different masks, trigger settings and lengths, then tries the world-wide
// trigger setting and the default mask.
TEST_F(QueriesTest, RaycastFindsTheFirstHitByMaskAndTriggerSetting) {
  struct Case {
    const char* label;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // "" for no hit
    float distance;
  };
  const uint32_t obstacles = LayerMask::GetMask({"Obstacle"});
  const Case cases[] = {
      {"default hits the trigger", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
       Mathf::Infinity, "Zone", 1.5f},
      {"ignoring triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, Mathf::Infinity,
       "Box", 4.5f},
      {"only obstacles", obstacles, QueryTriggerInteraction::Collide, Mathf::Infinity, "Obstacle", 9.5f},
      {"too short", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, 4.0f, "", 0.0f},
      {"no layers", 0u, QueryTriggerInteraction::Collide, Mathf::Infinity, "", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RaycastHit hit;
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    // The first character of an empty string is 0, so this reads as: a hit exactly when a name is
    // expected.
    ASSERT_EQ(found, *c.expected != 0);
    if (!found) continue;
    EXPECT_EQ(hit.collider->Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin along +z with unit length, so the hit point's z equals the
    // distance.
    ExpectNear(hit.point, {0, 0, c.distance});
    ExpectNear(hit.normal, {0, 0, -1});
  }
  // The world setting decides for UseGlobal.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  // The same ray with default arguments hit the Zone in the table's first row; with triggers off
  // it passes on to the Box.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->Name(), "Box");
  // "Ignore Raycast" is left out of the default mask, not of an explicit one.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f));
  // Hidden lies on this ray with its near face at 4.5, well within 100, so only the mask separates
  // this call from the one before.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Physics::AllLayers));
  // A zero direction asks nothing.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(QueriesTest, RaycastAllIsSortedAndNonAllocKeepsTheNearest) {
  Ray ray({0, 0, 0}, {0, 0, 1});
  auto hits = Physics::RaycastAll(ray, 100.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Zone", "Box", "Obstacle", "Ball"}));
  ASSERT_EQ(hits.size(), 4u);
  // The sphere's near side: centre 15 less radius 1.
  EXPECT_NEAR(hits[3].distance, 14.0f, 1e-3f);
  ExpectNear(hits[3].normal, {0, 0, -1});

  // Room for two where three qualify: Box, Obstacle and Ball, with the trigger ignored. The
  // farthest has to be dropped, whatever order they are found in.
  RaycastHit buffer[2];
  int n = Physics::RaycastNonAlloc(ray, buffer, 100.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(buffer[0].collider->Name(), "Box");
  EXPECT_EQ(buffer[1].collider->Name(), "Obstacle");
}

TEST_F(QueriesTest, SphereCastHitsWhatTheRayMisses) {
  // 0.9 to the side the ray passes the box (half width 0.5); a sphere of 0.5 grazes its edge,
  // touching it when its centre is sqrt(0.5^2 - 0.4^2) = 0.3 short of the face. Bullet rounds box
  // edges by its 0.04 collision margin, which moves that contact back by up to 0.03.
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0.9f, 0, 0}, {0, 0, 1}, hit, 8.0f, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore));
  ASSERT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.0f, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->Name(), "Box");
  EXPECT_NEAR(hit.distance, 4.2f, 0.03f);
  // The contact comes after about 4.2 units of travel, so a limit of 4.0 ends the cast short of
  // it, even with the 0.03 of margin.
  EXPECT_FALSE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit, 4.0f, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore));
}

TEST_F(QueriesTest, OverlapsFindCollidersByMask) {
  // Covers z from 4.4 to 5.6, so only the Box is in reach.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 0.6f)), (std::vector<std::string>{"Box"}));
  // Covers z from 1.8 to 5.2, overlapping the Zone (1.5 to 2.5) and the Box (4.5 to 5.5). The next
  // call drops the Zone by ignoring triggers.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 3.5f}, 1.7f)), (std::vector<std::string>{"Box", "Zone"}));
  EXPECT_EQ(
      Names(Physics::OverlapSphere({0, 0, 3.5f}, 1.7f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
      (std::vector<std::string>{"Box"}));
  // Covers z from 6.5 to 8.5, inside the gap between the Box's end at 5.5 and the Obstacle's start
  // at 9.5.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 7.5f}, 1.0f).empty());
  // A long thin box along z reaches everything; the mask narrows it.
  auto all = Physics::OverlapBox({0, 0, 8}, {0.1f, 0.1f, 8.0f});
  EXPECT_EQ(Names(all), (std::vector<std::string>{"Ball", "Box", "Obstacle", "Zone"}));
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 8}, {0.1f, 0.1f, 8.0f}, Quat::Identity(),
                                      LayerMask::GetMask({"Obstacle"}))),
            (std::vector<std::string>{"Obstacle"}));
  // Turned a quarter about y, the same box lies along x and finds the hidden one only.
  EXPECT_EQ(Names(Physics::OverlapBox({5, 0, 0}, {0.1f, 0.1f, 2.0f}, Quat::Euler(0, 90, 0))),
            (std::vector<std::string>{"Hidden"}));
  Collider* buffer[2];
  // Four colliders qualify but the buffer holds two, and the result is the number written, not the
  // number found.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 8}, {0.1f, 0.1f, 8.0f}, buffer), 2);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 5}, 0.6f, buffer), 1);
  EXPECT_EQ(buffer[0]->Name(), "Box");
}

// Moves, reparents, adds and disables colliders between raycasts without running a step. A query
// that used poses from the last step would report the old distances.
TEST_F(QueriesTest, QueriesSeeCurrentPosesWithoutAStep) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The near face moves from 4.5 to 2.5.
  box->GetTransform()->SetPosition({0, 0, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // Through a parent, and for a collider added a moment ago.
  GameObject* holder = GameObject::Create("Holder");
  box->GetTransform()->SetParent(holder->GetTransform());
  // Only the holder moves. The box was at z = 3 and goes along to z = 1, so its near face is at
  // 0.5, which is 5.5 from the ray's new start at -5.
  holder->GetTransform()->SetPosition({0, 0, -2});
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->Name(), "Box");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);  // the box now at z = 1
  // Its near face at -3.5 comes before the Box on the same ray, so it must be the hit although it
  // was just created.
  GameObject* fresh = MakeBox("Fresh", {0, 0, -3});
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, fresh->GetComponent<Collider>());
  // A disabled collider is gone at once.
  fresh->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->Name(), "Box");
}

// Two spheres without bodies of their own hang under one kinematic body. The hit must name the
// sphere that was struck, but give the body's Rigidbody and Transform.
TEST_F(QueriesTest, RaycastReportsTheChildColliderOfACompoundBody) {
  GameObject* body = GameObject::Create("Body");
  body->GetTransform()->SetPosition({0, 10, 0});
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (int i = 0; i < 2; ++i) {
    GameObject* part = GameObject::Create("Part" + std::to_string(i));
    part->GetTransform()->SetParent(body->GetTransform());
    // Puts Part0 at x = 0 and Part1 at x = 3, so each ray below passes over one of them only.
    part->GetTransform()->SetLocalPosition({i * 3.0f, 0, 0});
    part->AddComponent<SphereCollider>();
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->Name(), "Part1");
  EXPECT_EQ(hit.GetRigidbody(), body->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.GetTransform(), body->GetTransform());
  // From y = 20 down to the sphere's top at 10.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->Name(), "Part0");
}

// Outside points go to the nearest surface point, while a point inside the box comes back
// unchanged.
TEST_F(QueriesTest, ClosestPointAndBoundsPerShape) {
  Collider* b = box->GetComponent<Collider>();
  ExpectNear(b->ClosestPoint({0, 3, 5}), {0, 0.5f, 5});
  ExpectNear(b->ClosestPoint({0.1f, 0.1f, 5.1f}), {0.1f, 0.1f, 5.1f});
  ExpectNear(ball->GetComponent<Collider>()->ClosestPoint({0, 4, 15}), {0, 1, 15});
  Bounds bb = b->GetBounds();
  ExpectNear(bb.center, {0, 0, 5});
  ExpectNear(bb.Size(), {1, 1, 1});

  GameObject* pill = GameObject::Create("Pill");
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  // The height includes the round ends: 3 long with radius 0.5 gives tips at 1.5 either side and a
  // straight part from -1 to 1.
  capsule->SetHeight(3.0f);
  capsule->SetDirection(CapsuleDirection::X);
  ExpectNear(capsule->ClosestPoint({5, 0, 0}), {1.5f, 0, 0});
  // x = 0.5 is within the straight part, so the nearest point is directly below, one radius from
  // the axis.
  ExpectNear(capsule->ClosestPoint({0.5f, 2, 0}), {0.5f, 0.5f, 0});
  ExpectNear(capsule->GetBounds().Size(), {3, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 10.0f, Physics::AllLayers));
  EXPECT_EQ(hit.collider, capsule);
  // From x = -5 to the tip at -1.5, which also shows that the ray sees the new radius, height and
  // direction without a step.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}
