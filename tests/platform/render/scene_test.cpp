// Rendering logic that needs no GPU: camera projections, bounds, the camera rig and particles.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/RuntimeInternal.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/TestSupport.h"

using engine::Vector3;

class RenderScene : public testing_support::EngineTest {};

TEST_F(RenderScene, WorldToScreenAndScreenPointToRayRoundTrip) {
  // No window supplies a size here, so the test sets one. Its centre, (270, 480), is what the
  // checks below expect.
  engine::Draw2D::SetScreenSize({540, 960});
  auto* g = engine::GameObject::Create("Camera");
  g->GetTransform()->SetPosition({2, 3, -10});
  g->GetTransform()->SetRotation(engine::Quat::Euler(15, 20, 0));
  auto* cam = g->AddComponent<engine::Camera>();
  cam->fieldOfView = 50;

  // A point straight ahead lands on the screen centre whatever the camera's rotation, and z
  // carries its distance along the view direction, here 7.
  Vector3 ahead =
      cam->WorldToScreenPoint(g->GetTransform()->Position() + g->GetTransform()->Forward() * 7.0f);
  EXPECT_NEAR(ahead.x, 270.0f, 1e-2f);
  EXPECT_NEAR(ahead.y, 480.0f, 1e-2f);
  EXPECT_NEAR(ahead.z, 7.0f, 1e-4f);

  for (Vector3 world : {Vector3(0, 0, 0), Vector3(4, -1, 5), Vector3(-3, 6, 20)}) {
    Vector3 s = cam->WorldToScreenPoint(world);
    // A point behind the camera would have no meaningful screen position to turn back into a ray.
    ASSERT_GT(s.z, 0.0f);
    engine::Ray ray = cam->ScreenPointToRay(s);
    // The ray passes through the point: the distance from the point to the ray is ~0.
    Vector3 toPoint = world - ray.origin;
    // Projecting onto the ray like this is right only if the direction has unit length, so the
    // check also depends on ScreenPointToRay returning one.
    Vector3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_LT(engine::Vec3::Distance(closest, world), 1e-3f) << s.x << "," << s.y;
    // The depth in s.z picks the point along the ray, which is why the whole projected vector is
    // passed back.
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_LT(engine::Vec3::Distance(back, world), 1e-3f);
  }
  // Up on screen is up in the world: a point above the centre has a larger y.
  EXPECT_GT(cam->WorldToScreenPoint(g->GetTransform()->Position() + g->GetTransform()->Forward() * 5.0f +
                                    g->GetTransform()->Up())
                .y,
            480.0f);
}

TEST_F(RenderScene, BoundsOfADisabledRendererFollowMeshAndTransform) {
  auto* g = engine::CreatePrimitive(engine::PrimitiveType::Cube);
  g->GetTransform()->SetPosition({3, 1, 0});
  g->GetTransform()->SetLocalScale({2, 4, 6});
  g->GetTransform()->SetRotation(engine::Quat::Euler(0, 90, 0));
  auto* r = g->GetComponent<engine::MeshRenderer>();
  // The renderer is disabled before its bounds are first read, so they cannot depend on it having
  // been drawn.
  r->SetEnabled(false);
  // Local bounds are those of the mesh itself and ignore the scale of (2, 4, 6).
  EXPECT_EQ(r->LocalBounds().Size(), Vector3(1, 1, 1));
  engine::Bounds b = r->GetBounds();
  EXPECT_LT(engine::Vec3::Distance(b.center, {3, 1, 0}), 1e-5f);
  // A quarter turn about y swaps the x and z extents.
  EXPECT_LT(engine::Vec3::Distance(b.Size(), {6, 4, 2}), 1e-4f);
  g->SetActive(false);
  EXPECT_LT(engine::Vec3::Distance(r->GetBounds().Size(), {6, 4, 2}), 1e-4f);
}

TEST_F(RenderScene, MaterialAccessMakesAnInstanceOnlyForThatRenderer) {
  auto* a = engine::CreatePrimitive(engine::PrimitiveType::Cube)->GetComponent<engine::MeshRenderer>();
  auto* b = engine::CreatePrimitive(engine::PrimitiveType::Cube)->GetComponent<engine::MeshRenderer>();
  auto shared = std::make_shared<engine::Material>("Lit");
  shared->SetColor("_BaseColor", engine::Color::Green());
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first access gives this renderer its own copy and puts it in the shared slot, so
  // SharedMaterial on a returns the red copy below while b still holds the green original.
  a->GetMaterial()->SetColor("_BaseColor", engine::Color::Red());
  // A second access must return the same copy, or changes made through an earlier pointer would be
  // lost.
  EXPECT_EQ(a->GetMaterial(), a->GetMaterial());
  EXPECT_NE(a->GetMaterial(), shared);
  EXPECT_EQ(b->SharedMaterial()->GetColor(), engine::Color::Green());
  EXPECT_EQ(a->SharedMaterial()->GetColor(), engine::Color::Red());
}

// Sets up a main camera driven by a CameraBrain. Tests add virtual cameras, run frames and read
// the result from the camera's transform.
class CameraRig : public testing_support::EngineTest {
 protected:
  // The object is deactivated last, once its priority is set, and no frame runs in between, so an
  // inactive shot is never considered while half configured.
  engine::GameObject* Shot(const char* name, Vector3 at, int priority, bool active) {
    auto* g = engine::GameObject::Create(name);
    g->GetTransform()->SetPosition(at);
    g->AddComponent<engine::VirtualCamera>()->priority = priority;
    g->SetActive(active);
    return g;
  }
  void SetUp() override {
    EngineTest::SetUp();
    auto* g = engine::GameObject::Create("Main Camera");
    g->tag = "MainCamera";
    g->AddComponent<engine::Camera>();
    brain = g->AddComponent<engine::CameraBrain>();
    camera = g->GetTransform();
  }
  // Both pointers refer to parts of the main camera object and own nothing.
  engine::CameraBrain* brain = nullptr;
  engine::Transform* camera = nullptr;
};

TEST_F(CameraRig, BlendsToTheHigherPriorityShotOverTheBlendTime) {
  auto* a = Shot("A", {0, 0, 0}, 10, true);
  auto* b = Shot("B", {10, 0, 0}, 20, false);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a->GetComponent<engine::VirtualCamera>());
  EXPECT_NEAR(camera->Position().x, 0.0f, 1e-5f);

  b->SetActive(true);
  const float dt = 0.05f;
  Frames(1, dt);  // the switch: the blend starts here
  EXPECT_EQ(brain->ActiveVirtualCamera(), b->GetComponent<engine::VirtualCamera>());
  EXPECT_NEAR(camera->Position().x, 0.0f, 1e-4f);
  Frames(5, dt);  // half of the default 0.5 s: ease in-out is at its middle
  EXPECT_NEAR(camera->Position().x, 5.0f, 0.05f);
  EXPECT_TRUE(brain->IsBlending());
  Frames(2, dt);  // 0.35 s: past the middle, before the end
  EXPECT_GT(camera->Position().x, 5.0f);
  EXPECT_LT(camera->Position().x, 10.0f);
  // This makes ten steps of 0.05 s since the switch, the full 0.5 s of the blend.
  Frames(3, dt);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(camera->Position().x, 10.0f, 1e-4f);

  // Disabling the live shot hands back to the next one, with a per-pair blend time.
  brain->customBlends.push_back({"B", "A", 0.1f});
  b->SetActive(false);
  // The first frame makes the switch and the next two cover the 0.1 s. With the default 0.5 s the
  // camera would still be on its way.
  Frames(3, dt);
  EXPECT_NEAR(camera->Position().x, 0.0f, 1e-4f);
}

TEST_F(CameraRig, ShotsFollowAndLookAtTheirTargets) {
  auto* target = engine::GameObject::Create("Runner");
  target->GetTransform()->SetPosition({0, 0, 20});
  auto* shot = Shot("Follow", {0, 0, 0}, 10, true);
  auto* vc = shot->GetComponent<engine::VirtualCamera>();
  vc->follow = target->GetTransform();
  vc->lookAt = target->GetTransform();
  vc->followOffset = {0, 4, -8};
  Frames(1);
  // The offset is added to the target's position: (0, 0, 20) + (0, 4, -8) = (0, 4, 12).
  EXPECT_LT(engine::Vec3::Distance(camera->Position(), {0, 4, 12}), 1e-4f);
  Vector3 toTarget = engine::Vec3::Normalized(Vector3(0, 0, 20) - camera->Position());
  // Both vectors have unit length, so this allows an error of less than one degree.
  EXPECT_GT(glm::dot(camera->Forward(), toTarget), 0.9999f);
  // With damping the camera trails a moving target instead of jumping.
  vc->followDamping = 0.5f;
  target->GetTransform()->SetPosition({0, 0, 30});
  Frames(1);
  // Without damping the camera would be at z = 30 - 8 = 22 after this frame. It must have left 12
  // but not yet arrived.
  EXPECT_GT(camera->Position().z, 12.0f);
  EXPECT_LT(camera->Position().z, 22.0f);
}

class Particles : public testing_support::EngineTest {
 protected:
  // Returns a stopped system whose settings can be changed before it plays. A rate of zero leaves
  // bursts and Emit as its sources, the one-second lifetime makes counts predictable, and the
  // fixed seed makes runs repeatable.
  engine::ParticleSystem* Make() {
    auto* ps = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
    ps->Stop(true, true);
    ps->rateOverTime = 0;
    ps->startLifetime = 1.0f;
    ps->looping = false;
    ps->duration = 2.0f;
    ps->randomSeed = 7;
    return ps;
  }
};

TEST_F(Particles, BurstCountsAndLifetime) {
  auto* ps = Make();
  // The first two numbers of a burst are its time and its count: 30 particles at the start and 5
  // at 0.5 s.
  ps->bursts = {{0.0f, 30, 1, 0.01f}, {0.5f, 5, 1, 0.01f}};
  ps->Play();
  Frames(1, 0.1f);
  EXPECT_EQ(ps->ParticleCount(), 30);
  Frames(5, 0.1f);  // t = 0.6: the second burst fired once
  EXPECT_EQ(ps->ParticleCount(), 35);
  Frames(5, 0.1f);  // t = 1.1: the first burst's particles died at 1.0
  EXPECT_EQ(ps->ParticleCount(), 5);
  // At t = 2.1 the second burst has died, at about 1.5, and the 2 s duration is over. Without
  // looping the system then stops playing by itself.
  Frames(10, 0.1f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, RatesCapsLoopsAndStopActions) {
  // The cap case owes 1000 x 0.05 = 50 particles in its first step but may hold 25. The loop case
  // emits about 12 over 3 s, and the one-second lifetime leaves the last 4 alive.
  struct Case {
    const char* what;
    float rate;
    int maxParticles;
    bool looping;
    float seconds;
    int expected;
  };
  // 0.05 s steps; the rate owes fractions across frames, so 10/s over 1 s gives 10.
  for (const Case& c : {Case{"rate", 10, 1000, false, 1.0f, 10}, Case{"cap", 1000, 25, false, 0.5f, 25},
                        Case{"loop keeps emitting past the duration", 4, 1000, true, 3.0f, 4}}) {
    auto* ps = Make();
    ps->rateOverTime = c.rate;
    ps->maxParticles = c.maxParticles;
    ps->looping = c.looping;
    ps->duration = 2.0f;
    ps->Play();
    // Dividing floats may land just below a whole number, and a plain cast would then lose a
    // frame; rounding gives 20 for one second.
    Frames(static_cast<int>(std::lround(c.seconds / 0.05f)), 0.05f);
    EXPECT_EQ(ps->ParticleCount(), c.expected) << c.what;
    engine::RuntimeInternal::DestroyNow(engine::Runtime::Get(), ps->GetGameObject());
  }
  auto* ps = Make();
  ps->stopAction = engine::StopAction::Destroy;
  ps->Emit(3);
  // The Ref turns false once the object is gone, whereas a raw pointer could not be checked after
  // that.
  engine::Ref<engine::GameObject> owner = ps->GetGameObject();
  // The 25 steps make 1.25 s, past the one-second lifetime of the three particles.
  Frames(25, 0.05f);
  EXPECT_FALSE(owner) << "the system destroys its object once its last particle died";
}

TEST_F(Particles, ChildrenPlayTogetherAndOneSeedRepeats) {
  auto* parent = Make();
  auto* child = Make();
  child->GetTransform()->SetParent(parent->GetTransform());
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());

  // Each call makes a new system with the same seed and reads the positions right after Emit,
  // before any frame moves them. A random sphere shape makes equal results meaningful.
  auto positions = [&] {
    auto* ps = Make();
    ps->shape = engine::ParticleShape::Sphere;
    ps->Emit(8);
    std::vector<Vector3> out;
    for (const auto& p : ps->Particles()) out.push_back(p.position);
    return out;
  };
  EXPECT_EQ(positions(), positions());
}

TEST_F(RenderScene, GeneratedMeshesReachTheFilterAndItsBounds) {
  auto* g = engine::GameObject::Create("Road");
  auto* filter = g->AddComponent<engine::MeshFilter>();
  auto* renderer = g->AddComponent<engine::MeshRenderer>();
  auto road = std::make_shared<engine::Mesh>();
  road->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 30}};
  // In this order the triangle faces up: (0, 0, 30) x (2, 0, 0) points along +y.
  road->SetTriangles({0, 2, 1});
  // The mesh is handed over through the MeshReceiver interface, as a generator that does not know
  // about MeshFilter would do it.
  engine::MeshReceiver* receiver = filter;
  receiver->ReceiveMesh(road);
  EXPECT_EQ(filter->SharedMesh(), road);
  EXPECT_LT(engine::Vec3::Distance(renderer->GetBounds().Max(), {2, 0, 30}), 1e-5f);
  // Editing through `mesh` works on the filter's copy once it was shared.
  auto* other = engine::GameObject::Create("Other")->AddComponent<engine::MeshFilter>();
  other->SetSharedMesh(engine::GetPrimitiveMesh(engine::PrimitiveType::Cube));
  // Clearing is the harshest edit: if GetMesh returned the shared primitive, the cube would become
  // empty for its other users too.
  other->GetMesh()->vertices.clear();
  EXPECT_FALSE(engine::GetPrimitiveMesh(engine::PrimitiveType::Cube)->vertices.empty());
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitter) {
  for (auto space : {engine::SimulationSpace::World, engine::SimulationSpace::Local}) {
    auto* ps = Make();
    ps->simulationSpace = space;
    ps->startSpeed = 0;
    // The particle must outlive the frame below, because it is read again by index.
    ps->startLifetime = 10;
    ps->Emit(1);
    // A local particle's position is relative to the emitter and has to be transformed to compare
    // places in the world. A world-space one is already there, so the next line replaces the
    // value.
    engine::Vector3 before = ps->GetTransform()->TransformPoint(ps->Particles()[0].position);
    if (space == engine::SimulationSpace::World) before = ps->Particles()[0].position;
    ps->GetTransform()->SetPosition({5, 0, 0});
    Frames(1);
    engine::Vector3 after = space == engine::SimulationSpace::World
                                ? ps->Particles()[0].position
                                : ps->GetTransform()->TransformPoint(ps->Particles()[0].position);
    // The emitter moves 5 units along x: a world-space particle stays put, and a local one is
    // carried the full 5.
    float moved = engine::Vec3::Distance(before, after);
    if (space == engine::SimulationSpace::World)
      EXPECT_LT(moved, 1e-4f);
    else
      EXPECT_NEAR(moved, 5.0f, 1e-4f);
    engine::RuntimeInternal::DestroyNow(engine::Runtime::Get(), ps->GetGameObject());
  }
}
