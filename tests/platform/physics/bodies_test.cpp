#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Register.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;
using physics_test::ExpectNear;
using physics_test::MakeBox;
using physics_test::MakeSphere;
using physics_test::Steps;

namespace {
class BodiesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Physics::SetGravity({0, -26.9f, 0});
  }
};

std::shared_ptr<Mesh> GroundQuad(float half) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}
}  // namespace

TEST_F(BodiesTest, FreeFallMatchesTheAnalyticDistance) {
  GameObject* ball = MakeSphere("Ball", {0, 100, 0}, Body::Dynamic);
  Steps(rt(), 50);  // 1 s of fixed steps
  float fallen = 100.0f - ball->GetTransform()->Position().y;
  float analytic = 0.5f * 26.9f * 1.0f * 1.0f;
  EXPECT_NEAR(fallen, analytic, analytic * 0.01f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().y, -26.9f, 0.27f);
}

TEST_F(BodiesTest, FrozenAxesHoldUnderImpulses) {
  using RC = RigidbodyConstraints;
  struct Case {
    const char* label;
    RC constraints;
    bool x, y, z, rotation;  // what must not change
  };
  const Case cases[] = {
      {"none", RC::None, false, false, false, false},
      {"rotation", RC::FreezeRotation, false, false, false, true},
      {"rotation and x", RC::FreezeRotation | RC::FreezePositionX, true, false, false, true},
      {"rotation, x and z", RC::FreezeRotation | RC::FreezePositionX | RC::FreezePositionZ, true, false, true,
       true},
      {"x and z", RC::FreezePositionX | RC::FreezePositionZ, true, false, true, false},
  };
  GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {100, 1, 100});
  (void)ground;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject* g = MakeBox("Crate", {0, 0.5f, 0}, Body::Dynamic);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetConstraints(c.constraints);
    Steps(rt(), 2);
    Vector3 start = g->GetTransform()->Position();
    Quaternion startRotation = g->GetTransform()->Rotation();
    rb->AddForce({8, 6, -5}, ForceMode::Impulse);
    // Off-centre, so it would spin too.
    rb->AddForceAtPosition({0, 0, 4}, g->GetTransform()->Position() + Vector3(0.5f, 0.5f, 0),
                           ForceMode::Impulse);
    rb->AddTorque({3, 2, 1}, ForceMode::VelocityChange);
    Steps(rt(), 20);
    Vector3 end = g->GetTransform()->Position();
    EXPECT_EQ(c.x, end.x == start.x) << end.x;
    EXPECT_NE(end.y, start.y);
    EXPECT_EQ(c.z, end.z == start.z) << end.z;
    EXPECT_EQ(c.rotation, Quat::Angle(startRotation, g->GetTransform()->Rotation()) < 1e-3f);
    DestroyImmediate(g);
  }
}

TEST_F(BodiesTest, ForceAndTorqueModesScaleAsTheyShould) {
  Physics::SetGravity(Vec3::zero);
  // A 2 kg unit cube: pushed along x by 10, or turned about y by 1 (inertia 2/6 = 1/3).
  struct Case {
    ForceMode mode;
    bool torque;
    float expected;  // speed (or spin) after one step
  };
  const Case cases[] = {
      {ForceMode::Force, false, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, false, 10.0f * 0.02f},
      {ForceMode::Impulse, false, 10.0f / 2.0f},
      {ForceMode::VelocityChange, false, 10.0f},
      {ForceMode::Force, true, 3.0f * 0.02f},
      {ForceMode::Acceleration, true, 0.02f},
      {ForceMode::Impulse, true, 3.0f},
      {ForceMode::VelocityChange, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.torque ? " torque" : " force"));
    GameObject* g = MakeBox("Crate", {0, 0, 0}, Body::Dynamic);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetAngularDrag(0.0f);
    Steps(rt(), 1);
    if (c.torque)
      rb->AddTorque({0, 1, 0}, c.mode);
    else
      rb->AddForce({10, 0, 0}, c.mode);
    Steps(rt(), 1);
    float got = c.torque ? rb->AngularVelocity().y : rb->Velocity().x;
    EXPECT_NEAR(got, c.expected, c.expected * 1e-3f);
    DestroyImmediate(g);
  }
}

TEST_F(BodiesTest, ExplosionPushesNearBodiesOutAndUpAndSparesFarOnes) {
  Physics::SetGravity(Vec3::zero);
  GameObject* near = MakeBox("Near", {2, 0, 0}, Body::Dynamic);
  GameObject* far = MakeBox("Far", {20, 0, 0}, Body::Dynamic);
  Steps(rt(), 1);
  for (GameObject* g : {near, far})
    g->GetComponent<Rigidbody>()->AddExplosionForce(10.0f, {0, 0, 0}, 5.0f, 1.0f, ForceMode::Impulse);
  Steps(rt(), 1);
  Vector3 v = near->GetComponent<Rigidbody>()->Velocity();
  EXPECT_GT(v.x, 0.0f);
  EXPECT_GT(v.y, 0.0f);  // lifted by the upwards modifier
  // 1.5 from the explosion to the near face: 70 % of the force.
  EXPECT_NEAR(glm::length(v), 10.0f * (1.0f - 1.5f / 5.0f), 0.05f);
  ExpectNear(far->GetComponent<Rigidbody>()->Velocity(), Vec3::zero);
}

TEST_F(BodiesTest, KinematicSwitchAtRunTime) {
  GameObject* crate = MakeBox("Crate", {0, 10, 0}, Body::Kinematic);
  auto* rb = crate->GetComponent<Rigidbody>();
  Steps(rt(), 10);
  EXPECT_EQ(crate->GetTransform()->Position().y, 10.0f);
  rb->SetIsKinematic(false);
  Steps(rt(), 10);
  EXPECT_NEAR(crate->GetTransform()->Position().y, 10.0f - 0.5f * 26.9f * 0.2f * 0.2f, 0.01f);
  rb->SetIsKinematic(true);
  float held = crate->GetTransform()->Position().y;
  Steps(rt(), 10);
  EXPECT_EQ(crate->GetTransform()->Position().y, held);
  // A kinematic body pushes a dynamic one it sweeps into.
  Physics::SetGravity(Vec3::zero);
  GameObject* ball = MakeSphere("Ball", {0, held, 2}, Body::Dynamic);
  for (int i = 0; i < 20; ++i) {
    rb->MovePosition(rb->Position() + Vector3(0, 0, 0.1f));
    Steps(rt(), 1);
  }
  EXPECT_GT(ball->GetTransform()->Position().z, 2.5f);
  EXPECT_NEAR(crate->GetTransform()->Position().z, 2.0f, 1e-4f);
}

// A castle's fragments put to rest in one frame: kinematic, their colliders off. They leave the
// simulation together (Bullet holds nothing for them, not even an empty shape); a query in that
// same frame no longer finds them, the body left on the ground stays on it, one moved while at
// rest comes back where it was put, and switched back they collide with the ground again.
TEST_F(BodiesTest, ManyBodiesPutToRestInOneFrameLeaveTogetherAndComeBack) {
  PhysicsWorld& world = Physics::World();
  MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {100, 1, 100});
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 40; ++i)
    pieces.push_back(MakeBox("Piece", {-30.0f + 1.5f * i, 0.5f, 0}, Body::Dynamic));
  GameObject* keeper = MakeBox("Keeper", {0, 0.5f, 3}, Body::Dynamic);
  Steps(rt(), 20);
  for (GameObject* p : pieces) {
    p->GetComponent<Rigidbody>()->SetIsKinematic(true);
    p->GetComponent<BoxCollider>()->SetEnabled(false);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-30.0f, 5, 0}, Vec3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider->GetGameObject()->name, "Ground");
  Steps(rt(), 10);
  EXPECT_NEAR(keeper->GetTransform()->Position().y, 0.5f, 0.02f);
  EXPECT_EQ(world.CollisionObjectCount(), 2);  // the ground and the keeper
  EXPECT_EQ(world.BodyCount(), 41);
  GameObject* moved = pieces.back();
  moved->GetTransform()->SetPosition({40.0f, 0.5f, 0});
  Steps(rt(), 1);
  EXPECT_EQ(moved->GetComponent<Rigidbody>()->Position(), Vector3(40.0f, 0.5f, 0));

  for (GameObject* p : pieces) {
    p->GetComponent<BoxCollider>()->SetEnabled(true);
    p->GetComponent<Rigidbody>()->SetIsKinematic(false);
    p->GetTransform()->SetPosition(p->GetTransform()->Position() + Vector3(0, 2, 0));
  }
  Steps(rt(), 60);
  EXPECT_EQ(world.CollisionObjectCount(), 42);
  for (GameObject* p : pieces) EXPECT_NEAR(p->GetTransform()->Position().y, 0.5f, 0.02f);
  ASSERT_TRUE(Physics::Raycast({-30.0f, 5, 0}, Vec3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider->GetGameObject(), pieces.front());
  ASSERT_TRUE(Physics::Raycast({40.0f, 5, 0}, Vec3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider->GetGameObject(), moved);
}

// A castle piece is made dynamic and blown away in one frame: the push must land with the body's
// new mass, not be lost on the kinematic body it still was (or taken with the mass it had).
TEST_F(BodiesTest, PushInTheFrameOfAKinematicMassOrMembershipChangeLands) {
  Physics::SetGravity(Vec3::zero);
  struct Setup {
    const char* label;
    bool kinematicFirst;  // built as kinematic, switched to dynamic with the push
    bool changeMass;      // built with mass 1, set to 2 with the push
    bool stepFirst;       // otherwise created in the frame of the push
  };
  const Setup setups[] = {
      {"kinematic switched to dynamic", true, false, true},
      {"mass changed", false, true, true},
      {"created", false, false, false},
      {"created kinematic and switched", true, false, false},
  };
  // A 2 kg unit cube at the origin, pushed along +x (or turned about y).
  enum class How { Force, Explosion, Torque };
  struct Push {
    const char* label;
    How how;
    ForceMode mode;
    float expected;  // speed along x (or spin about y) after one step
  };
  const Push pushes[] = {
      {"force", How::Force, ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {"acceleration", How::Force, ForceMode::Acceleration, 10.0f * 0.02f},
      {"impulse", How::Force, ForceMode::Impulse, 10.0f / 2.0f},
      {"velocity change", How::Force, ForceMode::VelocityChange, 10.0f},
      // 2.5 from the explosion to the near face of radius 10: 75 % of the force.
      {"explosion impulse", How::Explosion, ForceMode::Impulse, 10.0f * 0.75f / 2.0f},
      {"explosion velocity change", How::Explosion, ForceMode::VelocityChange, 10.0f * 0.75f},
      {"torque impulse", How::Torque, ForceMode::Impulse, 3.0f},  // inertia 2/6
  };
  for (const Setup& s : setups) {
    for (const Push& p : pushes) {
      SCOPED_TRACE(std::string(s.label) + ", " + p.label);
      GameObject* g = MakeBox("Piece", {0, 0, 0}, s.kinematicFirst ? Body::Kinematic : Body::Dynamic);
      auto* rb = g->GetComponent<Rigidbody>();
      rb->SetAngularDrag(0.0f);
      rb->SetMass(s.changeMass ? 1.0f : 2.0f);
      if (s.stepFirst) Steps(rt(), 2);
      if (s.kinematicFirst) rb->SetIsKinematic(false);
      if (s.changeMass) rb->SetMass(2.0f);
      if (p.how == How::Force) rb->AddForce({10, 0, 0}, p.mode);
      if (p.how == How::Explosion) rb->AddExplosionForce(10.0f, {-3, 0, 0}, 10.0f, 0.0f, p.mode);
      if (p.how == How::Torque) rb->AddTorque({0, 1, 0}, p.mode);
      Steps(rt(), 1);
      bool spin = p.how == How::Torque;
      float got = spin ? rb->AngularVelocity().y : rb->Velocity().x;
      EXPECT_NEAR(got, p.expected, p.expected * 1e-3f);
      Steps(rt(), 4);
      if (spin)
        EXPECT_GT(Quat::Angle(g->GetTransform()->Rotation(), Quat::Identity()), 0.1f);
      else
        EXPECT_GT(g->GetTransform()->Position().x, 4.0f * 0.02f * p.expected * 0.99f);
      DestroyImmediate(g);
    }
  }
}

TEST_F(BodiesTest, TeleportKeepsVelocityAndPoseWritesBackThroughParents) {
  Physics::SetGravity(Vec3::zero);
  GameObject* parent = GameObject::Create("Parent");
  parent->GetTransform()->SetPosition({10, 0, 0});
  parent->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
  parent->GetTransform()->SetLocalScale(Vector3(2.0f));
  GameObject* ball = MakeSphere("Ball", {0, 0, 0}, Body::Dynamic);
  ball->GetTransform()->SetParent(parent->GetTransform(), false);
  ball->GetTransform()->SetLocalScale(Vector3(0.5f));
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity({5, 0, 0});
  Steps(rt(), 10);
  ExpectNear(ball->GetTransform()->Position(), {11, 0, 0});
  // Local pose follows through the rotated, scaled parent: +x in the world is +z locally, halved.
  ExpectNear(ball->GetTransform()->LocalPosition(), {0, 0, 0.5f});
  ball->GetTransform()->SetPosition({0, 3, 0});
  Steps(rt(), 1);
  ExpectNear(ball->GetTransform()->Position(), {0.1f, 3, 0});
  ExpectNear(rb->Velocity(), {5, 0, 0});
}

TEST_F(BodiesTest, BodyAddedAtRunTimeTakesOverItsCollidersAndLeavesNothingWhenDestroyed) {
  PhysicsWorld& world = Physics::World();
  GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {20, 1, 20});
  (void)ground;
  // A bone of a strand: a static collider on a child, until it is released.
  GameObject* strand = GameObject::Create("Strand");
  GameObject* bone = GameObject::Create("Bone");
  bone->GetTransform()->SetParent(strand->GetTransform());
  bone->GetTransform()->SetLocalPosition({0, 5, 0});
  bone->AddComponent<CapsuleCollider>();
  Steps(rt(), 5);
  EXPECT_EQ(world.CollisionObjectCount(), 2);
  EXPECT_EQ(bone->GetTransform()->Position().y, 5.0f);

  auto* rb = bone->AddComponent<Rigidbody>();
  Destroy(rb, 1.0f);
  Steps(rt(), 25);
  EXPECT_EQ(world.CollisionObjectCount(), 2);  // the body took the collider's place
  EXPECT_EQ(bone->GetComponent<Collider>()->AttachedRigidbody(), rb);
  EXPECT_LT(bone->GetTransform()->Position().y, 5.0f);
  Steps(rt(), 40);
  EXPECT_EQ(bone->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(bone->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
  EXPECT_EQ(world.BodyCount(), 0);
  float rested = bone->GetTransform()->Position().y;
  Steps(rt(), 10);
  EXPECT_EQ(bone->GetTransform()->Position().y, rested);  // static again

  for (int i = 0; i < 20; ++i) {
    GameObject* g = MakeSphere("Drop", {0, 2, 0}, Body::Dynamic);
    Steps(rt(), 2);
    Destroy(g);
  }
  Steps(rt(), 1);
  EXPECT_EQ(world.CollisionObjectCount(), 2);
  EXPECT_EQ(world.BodyCount(), 0);
}

TEST_F(BodiesTest, ColliderScaleFollowsTheTransform) {
  struct Case {
    Vector3 scale;
    Vector3 boxSize, sphereSize;
  };
  const Case cases[] = {
      {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
      {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {{1, 3, 1}, {1, 3, 1}, {3, 3, 3}},  // a sphere scales by its largest axis
      {{-2, 1, 1}, {2, 1, 1}, {2, 2, 2}},
  };
  GameObject* holder = GameObject::Create("Holder");
  GameObject* box = MakeBox("Box", {0, 0, 0}, Body::Dynamic);
  GameObject* ball = MakeSphere("Ball", {10, 0, 0});
  box->GetTransform()->SetParent(holder->GetTransform());
  Physics::SetGravity(Vec3::zero);
  for (const Case& c : cases) {
    holder->GetTransform()->SetLocalScale(c.scale);  // through the parent
    ball->GetTransform()->SetLocalScale(c.scale);
    ExpectNear(box->GetComponent<Collider>()->GetBounds().Size(), c.boxSize);
    ExpectNear(ball->GetComponent<Collider>()->GetBounds().Size(), c.sphereSize);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 10.0f - c.boxSize.y * 0.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 10.0f - c.sphereSize.y * 0.5f, 1e-3f);
    Steps(rt(), 1);
  }
  // The body's shape shrinks with it: a dynamic box sinks to the ground as its transform shrinks.
  Physics::SetGravity({0, -26.9f, 0});
  holder->GetTransform()->SetLocalScale(Vector3(1.0f));
  MakeBox("Ground", {0, -1.0f, 0}, Body::Static, false, {20, 1, 20});
  box->GetTransform()->SetPosition({0, 0, 0});
  Steps(rt(), 50);
  EXPECT_NEAR(box->GetTransform()->Position().y, 0.0f, 0.05f);
  box->GetTransform()->SetLocalScale(Vector3(0.2f));
  Steps(rt(), 50);
  EXPECT_NEAR(box->GetTransform()->Position().y, -0.4f, 0.05f);
}

TEST_F(BodiesTest, GeneratedMeshBecomesTheStaticGround) {
  GameObject* road = GameObject::Create("Road");
  auto* mc = road->AddComponent<MeshCollider>();
  GameObject* ball = MakeSphere("Ball", {1, 3, 1}, Body::Dynamic);
  Steps(rt(), 5);
  EXPECT_FALSE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, 20.0f));  // nothing built yet
  // What the road builder does: hand its mesh to every receiver on its object.
  for (auto* receiver : road->GetComponents<MeshReceiver>()) receiver->ReceiveMesh(GroundQuad(10.0f));
  Steps(rt(), 100);
  EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 10, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, mc);
  ExpectNear(hit.normal, {0, 1, 0});
  ExpectNear(mc->ClosestPoint({3, 4, 3}), {3, 0, 3});
  ExpectNear(mc->ClosestPoint({12, 0, 0}), {10, 0, 0});
  // Edited in place, the mesh is rebuilt: lowered by 2, the ball falls again.
  for (auto& v : mc->SharedMesh()->vertices) v.y -= 2.0f;
  mc->SharedMesh()->MarkModified();
  Steps(rt(), 100);
  EXPECT_NEAR(ball->GetTransform()->Position().y, -1.5f, 0.05f);
}

TEST_F(BodiesTest, ConvexMeshOnADynamicBodyAndATriangleMeshFallsBackToItsHull) {
  MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {20, 1, 20});
  auto cube = std::make_shared<Mesh>();
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) cube->vertices.push_back({x, y, z});
  cube->SetTriangles({0, 1, 2});
  LogCapture log;
  for (bool convex : {true, false}) {
    GameObject* g = GameObject::Create("Rock");
    g->GetTransform()->SetPosition({convex ? -3.0f : 3.0f, 2, 0});
    g->AddComponent<Rigidbody>();
    auto* mc = g->AddComponent<MeshCollider>();
    mc->SetConvex(convex);
    mc->SetSharedMesh(cube);
    Steps(rt(), 100);
    EXPECT_NEAR(g->GetTransform()->Position().y, 0.5f, 0.05f);
  }
  EXPECT_EQ(log.Count("convex hull"), 1);
}

TEST_F(BodiesTest, ComponentsLoadFromData) {
  RegisterPhysicsComponents();
  Json node = Json::parse(R"({
    "name": "Crate", "position": [0, 5, 0],
    "components": [
      {"type": "Rigidbody", "mass": 3, "constraints": ["FreezeRotation", "FreezePositionX"], "drag": 0.5},
      {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0]},
      {"type": "CapsuleCollider", "direction": "Z", "isTrigger": true}
    ]})");
  GameObject* g = SceneLoader::BuildTemplate(node, "crate.json", nullptr);
  auto* rb = g->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Mass(), 3.0f);
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
  EXPECT_EQ(g->GetComponent<CapsuleCollider>()->Direction(), CapsuleDirection::Z);
  EXPECT_TRUE(g->GetComponent<CapsuleCollider>()->IsTrigger());
  ExpectNear(g->GetComponent<BoxCollider>()->GetBounds().center, {0, 5.5f, 0});
  // The centre of mass comes from the solid collider.
  Steps(rt(), 1);
  ExpectNear(rb->CenterOfMass(), {0, 0.5f, 0});
  // A copy carries the same settings.
  GameObject* copy = Instantiate(g);
  auto* copied = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Constraints(), rb->Constraints());
  EXPECT_EQ(copied->Mass(), 3.0f);
  ExpectNear(copy->GetComponent<BoxCollider>()->Size(), {2, 1, 1});

  Json bad = Json::parse(
      R"({"name": "Bad", "components": [{"type": "Rigidbody", "constraints": ["FreezeSideways"]}]})");
  try {
    SceneLoader::BuildTemplate(bad, "bad.json", nullptr);
    FAIL() << "expected a load error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("FreezeSideways"), std::string::npos);
  }
}

TEST_F(BodiesTest, SleepingBodiesWakeWhenPushed) {
  MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {20, 1, 20});
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, Body::Dynamic);
  auto* rb = crate->GetComponent<Rigidbody>();
  rt().RunUntil([&] { return rb->IsSleeping(); }, 400, 0.02f);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 10, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Steps(rt(), 5);
  EXPECT_GT(crate->GetTransform()->Position().y, 1.0f);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(BodiesTest, MaxDepenetrationVelocityLimitsHowFastOverlapsSeparate) {
  Physics::SetGravity(Vec3::zero);
  for (float limit : {Mathf::Infinity, 1.0f}) {
    SCOPED_TRACE(limit);
    // Half overlapping: the solver pushes them apart.
    GameObject* a = MakeBox("A", {0, 0, 0}, Body::Dynamic);
    GameObject* b = MakeBox("B", {0, 0.5f, 0}, Body::Dynamic);
    for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetMaxDepenetrationVelocity(limit);
    Steps(rt(), 5);
    float gap = b->GetTransform()->Position().y - a->GetTransform()->Position().y;
    float speed = b->GetComponent<Rigidbody>()->Velocity().y - a->GetComponent<Rigidbody>()->Velocity().y;
    if (std::isinf(limit)) {
      EXPECT_GT(gap, 0.75f);
    } else {
      // Each side moves at most 1 u/s for 0.1 s.
      EXPECT_LE(gap, 0.5f + 2.0f * 0.1f + 1e-4f);
      EXPECT_GT(gap, 0.55f);
      EXPECT_LE(speed, 2.0f + 1e-4f);
    }
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

TEST_F(BodiesTest, MaxDepenetrationVelocityLimitsOnlyTheOverlapsOwnPush) {
  // The limit is on the speed the overlap itself lends, however shallow the overlap; a body
  // pushed out of an overlap (a fragment thrown by an explosion from among its neighbours) keeps
  // all of its own speed.
  Physics::SetGravity(Vec3::zero);
  struct Case {
    const char* label;
    float overlap, limit, push;
    int steps;
  };
  const Case cases[] = {
      {"shallow overlap, small limit", 0.03f, 0.1f, 0.0f, 5},
      {"deep overlap, pushed apart", 0.5f, 1.0f, 6.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject* a = MakeBox("A", {0, 0, 0}, Body::Dynamic);
    GameObject* b = MakeBox("B", {0, 1.0f - c.overlap, 0}, Body::Dynamic);
    auto* ra = a->GetComponent<Rigidbody>();
    auto* rb = b->GetComponent<Rigidbody>();
    for (Rigidbody* r : {ra, rb}) r->SetMaxDepenetrationVelocity(c.limit);
    Steps(rt(), 1);
    const float start = b->GetTransform()->Position().y - a->GetTransform()->Position().y;
    if (c.push > 0.0f) rb->AddForce({0, c.push, 0}, ForceMode::VelocityChange);
    Steps(rt(), c.steps);
    const float gap = b->GetTransform()->Position().y - a->GetTransform()->Position().y;
    const float seconds = static_cast<float>(c.steps) * 0.02f;
    const float speed = rb->Velocity().y - ra->Velocity().y;
    if (c.push > 0.0f) {
      EXPECT_NEAR(speed, c.push, 0.05f * c.push);
      EXPECT_GT(gap, start + 0.9f * c.push * seconds);
    } else {
      // Each side moves at most `limit` apart.
      EXPECT_LE(speed, 2.0f * c.limit + 1e-4f);
      EXPECT_LE(gap, start + 2.0f * c.limit * seconds + 1e-4f);
      EXPECT_GT(gap, start) << "the overlap still comes apart";
    }
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

TEST_F(BodiesTest, CenterOfMassFollowsTheCollidersUntilSet) {
  Physics::SetGravity(Vec3::zero);
  GameObject* g = GameObject::Create("Hammer");
  g->GetTransform()->SetPosition({0, 2, 0});
  auto* rb = g->AddComponent<Rigidbody>();
  g->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
  Steps(rt(), 1);
  ExpectNear(rb->CenterOfMass(), {0, 1, 0});
  ExpectNear(rb->WorldCenterOfMass(), {0, 3, 0});
  rb->SetCenterOfMass({0, 0, 0});
  Steps(rt(), 1);
  ExpectNear(rb->WorldCenterOfMass(), {0, 2, 0});
  ExpectNear(g->GetTransform()->Position(), {0, 2, 0});  // moving the centre does not move the body
  rb->ResetCenterOfMass();
  Steps(rt(), 1);
  ExpectNear(rb->CenterOfMass(), {0, 1, 0});
  // A push through the centre of mass moves without turning.
  rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
  Steps(rt(), 10);
  EXPECT_LT(Quat::Angle(g->GetTransform()->Rotation(), Quat::Identity()), 1e-3f);
  ExpectNear(g->GetTransform()->Position(), {1, 2, 0});
}

TEST_F(BodiesTest, ABodyShrinkingStepByStepKeepsItsShapeInStep) {
  // A falling fragment shrinks a little every step (its own shape scaled in place): the ground
  // contact and the rays follow the shape the transform asks for at every size.
  MakeBox("Ground", {0, -1.0f, 0}, Body::Static, false, {20, 1, 20});
  GameObject* box = MakeBox("Box", {0, 0, 0}, Body::Dynamic);
  Steps(rt(), 30);
  for (int i = 1; i <= 25; ++i) {
    box->GetTransform()->SetLocalScale(Vector3(1.0f - 0.02f * static_cast<float>(i)));
    Steps(rt(), 1);
  }
  Steps(rt(), 30);
  EXPECT_NEAR(box->GetTransform()->Position().y, -0.25f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.05f) << "the top of the half-size box";
  EXPECT_NEAR(box->GetComponent<Collider>()->GetBounds().Size().x, 0.5f, 1e-3f);
}

TEST_F(BodiesTest, AKinematicBodyAtRestStillPushesOnceMoved) {
  // Resting kinematic bodies are held as static objects until they move; moved again, they sweep
  // and push what they meet as kinematic bodies do.
  Physics::SetGravity(Vec3::zero);
  GameObject* pusher = MakeBox("Pusher", {0, 0, 0}, Body::Kinematic);
  GameObject* box = MakeBox("Box", {1.5f, 0, 0}, Body::Dynamic);
  Steps(rt(), 20);
  auto* pushed = box->GetComponent<Rigidbody>();
  EXPECT_NEAR(pushed->Velocity().x, 0.0f, 1e-4f);
  for (int i = 1; i <= 20; ++i) {
    pusher->GetTransform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Steps(rt(), 1);
  }
  EXPECT_GT(box->GetTransform()->Position().x, 2.0f) << "the pusher carried the box along";
  EXPECT_GT(pushed->Velocity().x, 1.0f);
}
