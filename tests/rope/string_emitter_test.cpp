#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringEmitter.h"
#include "rope/TubeQueue.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

class StringEmitterTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    MakeFigure();
    MakePools();
  }
  game::StringEmitter* LooseEmitter(const Vector3& at = Vector3(0.0f)) {
    GameObject* o = GameObject::Create("Emitter");
    o->GetTransform()->SetPosition(at);
    auto* e = o->AddComponent<game::StringEmitter>();
    e->canEmit = true;
    e->lastPositionEmitted = at + Vector3(0, 0, -10);  // far enough for the first step to emit
    return e;
  }
  // What the frame's layout phase does before drawing: the trails asked for so far are built.
  void BuildQueuedTubes() { rt().Service<game::TubeQueue>().Flush(); }
  // Moves the emitter `steps` times by `step` along +z, one emission step each.
  static void Walk(game::StringEmitter* e, int steps, float step) {
    for (int i = 0; i < steps; ++i) {
      e->GetTransform()->Translate(Vector3(0, 0, step), Space::World);
      e->Emit(false, false);
    }
  }
  static Vector3 RingCentre(const Mesh& m, int ring) {
    Vector3 sum(0.0f);
    for (int j = 0; j < 6; ++j) sum += m.vertices[static_cast<size_t>(ring * 7 + j)];
    return sum / 6.0f;
  }
};

TEST_F(StringEmitterTest, NodesAreDroppedCloserWhileThePlayerStands) {
  struct Case {
    float speed;
    int nodes;
  };
  // Ten steps of 0.2: every step passes 0.15, every third passes 0.5 (plus the node that starts the trail).
  for (Case c : {Case{0.0f, 10}, Case{5.0f, 4}}) {
    follower->followSpeed = c.speed;
    game::StringEmitter* e = LooseEmitter();
    Walk(e, 10, 0.2f);
    EXPECT_TRUE(e->iHaveRope);
    EXPECT_EQ(e->nodes.size(), static_cast<size_t>(c.nodes)) << "speed " << c.speed;
  }
}

TEST_F(StringEmitterTest, TheNewestNodeStaysOnTheLimbAndTheEndOfTheTrailStopsIt) {
  game::StringEmitter* e = LooseEmitter();
  Walk(e, 3, 0.2f);
  e->GetTransform()->Translate(Vector3(0, 0, 0.05f), Space::World);
  e->Emit(false, false);
  EXPECT_NEAR(glm::distance(e->lastNode->GetTransform()->Position(), e->GetTransform()->Position()), 0.0f,
              1e-5f);
  e->Emit(true, true);
  EXPECT_FALSE(e->iHaveRope);
  EXPECT_FALSE(e->canEmit);
  EXPECT_FALSE(e->stringEffect);
}

TEST_F(StringEmitterTest, NoMoreTrailsOnceTheFortySevenSplinesAreTaken) {
  for (int i = 0; i < 47; ++i) {
    game::StringEmitter* e = LooseEmitter();
    Walk(e, 1, 0.2f);
    ASSERT_TRUE(e->iHaveRope) << i;
  }
  game::StringEmitter* late = LooseEmitter();
  Walk(late, 5, 0.2f);
  EXPECT_FALSE(late->iHaveRope);
  EXPECT_TRUE(late->nodes.empty());
}

TEST_F(StringEmitterTest, TheTubeJoinsTheNewestTwentyFiveNodesNewestFirst) {
  follower->followSpeed = 0.0f;
  game::StringEmitter* e = LooseEmitter();
  Walk(e, 40, 0.2f);
  ASSERT_EQ(e->nodes.size(), 40u);
  for (size_t i = 0; i < 40; ++i) {
    e->nodes[i]->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, static_cast<float>(i)));
    e->nodes[i]->color = Color(static_cast<float>(i) / 40.0f, 0.0f, 0.0f, 1.0f);
  }
  e->RebuildRopeEffect();
  BuildQueuedTubes();
  const Mesh& m = *e->RopeRenderer->targetMesh;
  ASSERT_EQ(m.VertexCount(), 525);
  EXPECT_NEAR(glm::distance(RingCentre(m, 0), Vector3(0, 0, 39)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(RingCentre(m, 74), Vector3(0, 0, 15)), 0.0f, 1e-4f);
  EXPECT_NEAR(m.colors[0].r, 39.0f / 40.0f, 1e-5f);
  EXPECT_NEAR(m.colors[74 * 7].r, 15.0f / 40.0f, 1e-5f);

  // Once per frame: a second request in the same frame changes nothing.
  e->nodes[39]->GetTransform()->SetPosition(Vector3(5, 5, 5));
  e->RebuildRopeEffect();
  BuildQueuedTubes();
  EXPECT_NEAR(glm::distance(RingCentre(m, 0), Vector3(0, 0, 39)), 0.0f, 1e-4f);
}

// Trails asked for during a frame are built together before it is drawn: each from the nodes as
// they stood when asked, a disposed or destroyed tube not at all, one rebuilt at once afterwards
// keeps that shape, and the frame itself builds them.
TEST_F(StringEmitterTest, TrailTubesAreBuiltTogetherBeforeTheFrameIsDrawn) {
  follower->followSpeed = 0.0f;
  std::vector<game::StringEmitter*> emitters;
  for (int k = 0; k < 4; ++k) {
    game::StringEmitter* e = LooseEmitter(Vector3(static_cast<float>(k), 0, 0));
    Walk(e, 6, 0.2f);
    ASSERT_EQ(e->nodes.size(), 6u) << k;
    emitters.push_back(e);
  }
  BuildQueuedTubes();
  auto& queue = rt().Service<game::TubeQueue>();
  auto place = [&](int k) {
    game::StringEmitter* e = emitters[static_cast<size_t>(k)];
    for (size_t i = 0; i < e->nodes.size(); ++i)
      e->nodes[i]->GetTransform()->SetPosition(
          Vector3(10.0f * static_cast<float>(k), 1, static_cast<float>(i)));
    e->lastTimeUpdated = -1.0f;  // a new request in this frame
    e->RebuildRopeEffect();
  };
  for (int k = 0; k < 4; ++k) place(k);
  EXPECT_EQ(queue.Pending(), 4);
  // Moved after the request: the tube shows where the nodes were when it was asked for.
  emitters[0]->nodes[5]->GetTransform()->SetPosition(Vector3(-50, -50, -50));
  emitters[1]->RopeRenderer->Dispose();
  Destroy(emitters[2]->RopeRenderer->GetGameObject());
  rt().Frame(0.0f);  // destroys what was marked; nothing moves at dt 0
  EXPECT_EQ(queue.Pending(), 0) << "the frame built what was asked for";
  const Mesh& first = *emitters[0]->RopeRenderer->targetMesh;
  ASSERT_EQ(first.VertexCount(), 525);
  EXPECT_NEAR(glm::distance(RingCentre(first, 0), Vector3(0, 1, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(RingCentre(first, 74), Vector3(0, 1, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(emitters[1]->RopeRenderer->targetMesh->VertexCount(), 0) << "disposed after its request";
  const Mesh& last = *emitters[3]->RopeRenderer->targetMesh;
  ASSERT_EQ(last.VertexCount(), 525);
  EXPECT_NEAR(glm::distance(RingCentre(last, 0), Vector3(30, 1, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(RingCentre(last, 74), Vector3(30, 1, 0)), 0.0f, 1e-4f);

  // A tube rebuilt at once after its trail was queued keeps the newer shape.
  place(3);
  NativeArray<Vector3> points(2, Allocator::TempJob);
  NativeArray<Vector4> colours(2, Allocator::TempJob);
  points[0] = Vector3(7, 7, 7);
  points[1] = Vector3(7, 7, 9);
  emitters[3]->RopeRenderer->UpdateMesh(points, colours);
  BuildQueuedTubes();
  EXPECT_NEAR(glm::distance(RingCentre(last, 0), Vector3(7, 7, 7)), 0.0f, 1e-4f);
}

TEST_F(StringEmitterTest, AFreshTrailLaysTwoNodesInsteadOfDrawing) {
  game::StringEmitter* e = LooseEmitter(Vector3(0, 1, 0));
  Walk(e, 1, 0.2f);
  ASSERT_EQ(e->nodes.size(), 1u);
  e->RebuildRopeEffect();
  BuildQueuedTubes();
  ASSERT_EQ(e->nodes.size(), 3u);
  Vector3 a = e->nodes[1]->GetTransform()->Position();
  Vector3 b = e->nodes[2]->GetTransform()->Position();
  EXPECT_NEAR(glm::distance(a, e->GetTransform()->Position()), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(a, b), 0.75f, 1e-5f);
  EXPECT_EQ(e->lastNode.Get(), e->nodes[2].Get());
  EXPECT_EQ(e->RopeRenderer->targetMesh->VertexCount(), 0);
}

TEST_F(StringEmitterTest, FallingNodesRiseThenSettleOnTheGround) {
  game::StringEmitter* e = LooseEmitter(Vector3(0, 1, 0));
  Walk(e, 1, 0.2f);
  game::RopeNode* node = e->nodes[0];
  node->groundLevel = 0.0f;
  float start = node->GetTransform()->Position().y;
  Seconds(0.1f);
  EXPECT_GT(node->GetTransform()->Position().y, start);  // thrown up first
  Seconds(3.0f);
  float y = node->GetTransform()->Position().y;
  EXPECT_GE(y, 0.2f - 1e-4f);
  EXPECT_LE(y, 0.2f + 0.1f + 0.05f);
}

class SwingRopeTest : public StringEmitterTest {
 protected:
  // The rope's ring centres as sideways offsets (along the runner's right) from the hand.
  std::vector<float> Sideways(game::StringPart* part) {
    const Mesh& m = *part->stringEmitter->RopeRenderer->targetMesh;
    Vector3 hand = part->stringEmitter->GetTransform()->Position();
    std::vector<float> out;
    for (int i = 0; i < 75; ++i) out.push_back(glm::dot(RingCentre(m, i) - hand, Vector3(1, 0, 0)));
    return out;
  }
  static float MaxAbs(const std::vector<float>& v) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::abs(x));
    return m;
  }
};

TEST_F(SwingRopeTest, TheRopeZigzagsOutAndStraightensAsTheLimbUnwinds) {
  game::StringPart* part = limbs[game::Slot::rightForearm];
  GameObject* anchor = GameObject::Create("Anchor");
  anchor->GetTransform()->SetPosition(part->stringEmitter->GetTransform()->Position() + Vector3(0, 6, 4));
  part->CreateSwingRope(anchor->GetTransform());
  ASSERT_TRUE(part->stringEmitter->stringEffect);

  part->fillMultiplier = 1.0f;
  part->stringEmitter->SwingRopeUpdate();
  float wide = MaxAbs(Sideways(part));
  EXPECT_GT(wide, 0.6f);
  EXPECT_LT(wide, 0.9f);

  Seconds(0.02f);                 // a new frame
  part->fillMultiplier = 0.505f;  // halfway: half the amplitude, the far end halfway to the anchor
  part->stringEmitter->SwingRopeUpdate();
  float half = MaxAbs(Sideways(part));
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 0.45f);
  EXPECT_FALSE(part->stringEmitter->reachedTarget);

  part->fillMultiplier = 0.01f;
  part->stringEmitter->SwingRopeUpdate();
  EXPECT_TRUE(part->stringEmitter->reachedTarget);
  EXPECT_LT(MaxAbs(Sideways(part)), 1e-4f);
  const Mesh& m = *part->stringEmitter->RopeRenderer->targetMesh;
  EXPECT_NEAR(glm::distance(RingCentre(m, 74), anchor->GetTransform()->Position()), 0.0f, 1e-3f);

  part->fillMultiplier = 0.9f;  // it stays straight for the rest of the swing
  part->stringEmitter->SwingRopeUpdate();
  EXPECT_LT(MaxAbs(Sideways(part)), 1e-4f);
}

// The forearm trailed before the swing: its falling nodes keep asking for their tube, and that
// must not be the swing rope's.
TEST_F(SwingRopeTest, TheForearmsEarlierTrailNeitherRedrawsNorBendsTheSwingRope) {
  game::StringPart* part = limbs[game::Slot::rightForearm];
  game::StringEmitter* e = part->stringEmitter;
  follower->followSpeed = 0.0f;
  e->canEmit = true;
  e->lastPositionEmitted = e->GetTransform()->Position() + Vector3(0, 0, -10);
  Walk(e, 4, 0.2f);
  for (auto& node : e->nodes) node->groundLevel = -100.0f;  // far to fall: they fall all test long
  Seconds(0.05f);                                           // the falling nodes draw the trail
  std::vector<Ref<game::RopeNode>> trail = e->nodes;
  ASSERT_GE(trail.size(), 2u);
  e->Emit(true, true);  // the forearm stops unwinding; its nodes go on falling

  GameObject* anchor = GameObject::Create("Anchor");
  anchor->GetTransform()->SetPosition(e->GetTransform()->Position() + Vector3(0, 6, 4));
  part->CreateSwingRope(anchor->GetTransform());
  for (const auto& node : trail)
    EXPECT_FALSE(node->GetGameObject()->ActiveSelf()) << "the old trail's nodes are hidden";
  part->fillMultiplier = 0.01f;
  for (int step = 0; step < 5; ++step) {
    part->stringEmitter->SwingRopeUpdate();
    Seconds(0.05f);
    const Mesh& m = *e->RopeRenderer->targetMesh;
    ASSERT_EQ(m.VertexCount(), 525);
    EXPECT_NEAR(glm::distance(RingCentre(m, 0), e->GetTransform()->Position()), 0.0f, 1e-3f) << step;
    EXPECT_NEAR(glm::distance(RingCentre(m, 74), anchor->GetTransform()->Position()), 0.0f, 1e-3f) << step;
  }
  EXPECT_TRUE(e->nodes.empty()) << "no nodes laid into the swing rope";
}

TEST_F(SwingRopeTest, WithoutAFreeSplineTheSwingRopeIsNotDrawn) {
  for (auto& s : pool->splines) s->tag = "Untagged";
  game::StringEmitter* other = LooseEmitter();
  pool->splines[0]->tag = "Idle Rope";
  follower->followSpeed = 0.0f;
  Walk(other, 3, 0.2f);
  Seconds(0.05f);  // the falling nodes redraw the trail
  std::vector<Vector3> before = other->RopeRenderer->targetMesh->vertices;
  ASSERT_FALSE(before.empty());

  game::StringPart* part = limbs[game::Slot::rightForearm];
  part->CreateSwingRope(other->GetTransform());
  EXPECT_FALSE(part->stringEmitter->stringEffect);
  part->fillMultiplier = 0.5f;
  part->stringEmitter->SwingRopeUpdate();
  EXPECT_EQ(other->RopeRenderer->targetMesh->vertices, before);
}

}  // namespace
}  // namespace rope_test
