/*
 * Checks the object pools and the effect pools by taking entries, giving them back and reading the
 * pools' own lists and indices. PoolsTest covers rope nodes, splines and pickups: requests walk
 * each ring, and RestPoolz returns everything to its root and starts the rings again. EffectsTest
 * covers bursts that rotate through their pool, the wait between colour changes, thrown obstacles
 * and speed lines. Both fixtures fill their manager while its object is inactive and only then
 * wake it, and the expected indices follow from the pool sizes set there.
 */
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/tween/Shortcuts.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/CharacterGravity.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

class PoolsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    GameObject* g = GameObject::Create("Pools");
    // The manager must not wake before its lists, roots and material are in place, so the object
    // stays inactive until the end of set-up.
    g->SetActive(false);
    pools = g->AddComponent<PoolManager>();
    auto child = [&](const std::string& name, Transform* parent) {
      GameObject* c = GameObject::Create(name);
      c->GetTransform()->SetParent(parent, false);
      c->SetActive(false);
      return c;
    };
    for (const char* root : {"Yarns", "Gems", "Scrissors"}) {
      GameObject* r = GameObject::Create(root);
      r->GetTransform()->SetParent(g->GetTransform(), false);
    }
    pools->yarnsRoot.Reset(g->GetTransform()->Find("Yarns"));
    pools->gemsRoot.Reset(g->GetTransform()->Find("Gems"));
    pools->scrissorsRoot.Reset(g->GetTransform()->Find("Scrissors"));
    // The tests count on these sizes: the node ring wraps after 799 requests, and the 48th spline
    // request in a row finds nothing.
    for (int i = 0; i < 800; ++i)
      pools->nodes.emplace_back(child("Node", g->GetTransform())->AddComponent<RopeNode>());
    playerMaterial = std::make_shared<Material>("Rope");
    for (int i = 0; i < 47; ++i) {
      GameObject* s = child("Spline" + std::to_string(i), g->GetTransform());
      // The tag marks a spline as free. CreateSpline changes it to Untagged and RemoveSpline sets
      // it back, so a spline without the idle tag here would not count as available.
      s->tag = PoolManager::IdleRope;
      s->AddComponent<RopeRenderer>();
      s->AddComponent<MeshRenderer>();
      pools->splines.emplace_back(s);
    }
    auto fill = [&](std::vector<Ref<GameObject>>& pool, const Ref<Transform>& root, int n) {
      for (int i = 0; i < n; ++i) pool.emplace_back(child("Pickup" + std::to_string(i), root.Get()));
    };
    fill(pools->yarnsPool, pools->yarnsRoot, 5);
    fill(pools->gemsPool, pools->gemsRoot, 6);
    fill(pools->scrissorsPool, pools->scrissorsRoot, 3);
    pools->ropePlayerMaterial = playerMaterial;
    g->SetActive(true);
  }

  PoolManager* pools = nullptr;
  std::shared_ptr<Material> playerMaterial;
};

TEST_F(PoolsTest, TheNodeRingSkipsItsLastNode) {
  RopeNode* first = pools->CreateNode({0, 5, 0}, nullptr);
  EXPECT_EQ(first, pools->nodes[0].Get());
  EXPECT_TRUE(first->GetGameObject()->ActiveSelf());
  // With the request above, this makes 799: node 0 first, then nodes 1 to 798. Nothing has been
  // given back, so the next request gets node 0 while it is still active; the node ring reuses its
  // oldest node instead of failing as the splines do.
  for (int i = 1; i < 799; ++i) pools->CreateNode({0, 5, 0}, nullptr);
  EXPECT_EQ(pools->currentNodeIndex, 0) << "after node 798 the ring starts again";
  EXPECT_EQ(pools->CreateNode({0, 5, 0}, nullptr), pools->nodes[0].Get()) << "the 800th request gets node 0";
  EXPECT_FALSE(pools->nodes[799]->GetGameObject()->ActiveSelf()) << "node 799 is never handed out";
  pools->RemoveNode(first);
  EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
}

TEST_F(PoolsTest, ANodeFallsToItsRunnersGround) {
  // A track 2 units up, running along z.
  GameObject* track = GameObject::Create("Track");
  auto* spline = track->AddComponent<SplineComputer>();
  spline->SetPoints({SplinePoint({0, 2, 0}), SplinePoint({0, 2, 50})});
  auto* follower = GameObject::Create("Follower")->AddComponent<SplineFollower>();
  follower->spline.Reset(spline);
  GameObject* runner = GameObject::Create("Runner");
  auto* ground = runner->AddComponent<CharacterGravity>();
  ground->follower.Reset(follower);
  ground->groundLevel = 7.0f;
  auto* limb = runner->AddComponent<StringPart>();
  limb->CharacterGravity.Reset(ground);
  auto* emitter = runner->AddComponent<StringEmitter>();
  emitter->stringPart.Reset(limb);

  // Swinging outranks the other two flags and gives -1000. Otherwise a runner that is on the
  // spline or is an AI takes the track's height, 2, and one that is neither takes the 7 stored in
  // its own CharacterGravity.
  struct Case {
    bool onSpline, isAI, swinging;
    float level;
  } cases[] = {{true, false, false, 2.0f},
               {false, true, false, 2.0f},
               {false, false, false, 7.0f},
               {true, false, true, -1000.0f},
               {false, true, true, -1000.0f}};
  for (const auto& c : cases) {
    ground->isOnSpline = c.onSpline;
    ground->isAI = c.isAI;
    ground->isSwinging = c.swinging;
    // The node starts at height 9, above both possible grounds, and at z = 20, well within the 50
    // unit track, so the projected height is 2 and no end of the track matters.
    RopeNode* node = pools->CreateNode({0, 9, 20}, emitter);
    EXPECT_NEAR(node->groundLevel, c.level, 1e-3f) << c.onSpline << c.isAI << c.swinging;
    EXPECT_EQ(node->myEmitter.Get(), emitter);
    // The offset is checked only against its range, 0 to 0.1, so the test does not depend on one
    // exact value.
    EXPECT_GE(node->offset, 0.0f);
    EXPECT_LE(node->offset, 0.1f);
  }
}

TEST_F(PoolsTest, SplinesRunOutAndComeBack) {
  std::vector<GameObject*> taken;
  for (int i = 0; i < 47; ++i) {
    GameObject* s = pools->CreateSpline();
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->tag, PoolManager::Untagged);
    EXPECT_TRUE(s->ActiveSelf());
    taken.push_back(s);
  }
  EXPECT_EQ(taken[0], pools->splines[1].Get()) << "the ring steps before it looks";
  EXPECT_EQ(pools->CreateSpline(), nullptr) << "all 47 in use";
  // This is now the only idle spline, so the next request must search past the used ones to reach
  // it, wherever the ring's index stands.
  pools->RemoveSpline(taken[20]);
  EXPECT_EQ(taken[20]->tag, PoolManager::IdleRope);
  EXPECT_FALSE(taken[20]->ActiveSelf());
  // A null spline is accepted and changes nothing: the request after it still finds the one freed
  // above.
  pools->RemoveSpline(nullptr);
  EXPECT_EQ(pools->CreateSpline(), taken[20]);
}

TEST_F(PoolsTest, PickupsComeFromTheirOwnRingsUnderTheirParent) {
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform()->SetPosition({3, 0, 9});
  // Eight requests on six gems hand out gems 0 to 5, then 0 and 1 again although they were not
  // returned, which leaves the index at 2.
  for (int i = 0; i < 8; ++i) pools->CreateGem(holder->GetTransform());
  GameObject* sc = pools->CreateScrissors(holder->GetTransform(), {2, 2, 2});
  EXPECT_EQ(sc, pools->scrissorsPool[0].Get()) << "the gems' requests do not move the scissors' ring";
  EXPECT_EQ(sc->GetTransform()->Parent(), holder->GetTransform());
  // The pickup has the holder's own world position, so it sits at the holder's origin and brings
  // no offset from its pool root.
  EXPECT_EQ(sc->GetTransform()->Position(), Vector3(3, 0, 9));
  EXPECT_EQ(sc->GetTransform()->LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(pools->_currentGemsIndex, 2) << "six gems, eight requests: the ring came round";
  GameObject* y1 = pools->CreateYarn(holder->GetTransform());
  pools->CreateYarn(holder->GetTransform());
  EXPECT_EQ(y1, pools->yarnsPool[0].Get());
  EXPECT_EQ(pools->currentYarnCount, 2);
}

TEST_F(PoolsTest, RestPoolzTakesEverythingBack) {
  GameObject* holder = GameObject::Create("Holder");
  for (int i = 0; i < 10; ++i) pools->CreateNode({0, 1, 0}, nullptr);
  GameObject* spline = pools->CreateSpline();
  // Another material with the same name, but a different object. The check after the reset
  // compares pointers, so it passes only if the spline gets playerMaterial itself back.
  spline->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Rope"));
  pools->CreateYarn(holder->GetTransform());
  pools->CreateYarn(holder->GetTransform());
  pools->CreateGem(holder->GetTransform());
  pools->CreateScrissors(holder->GetTransform(), {1, 1, 1});

  pools->RestPoolz();
  // Goes through all 800 nodes, not just the ten taken, so a reset that stopped at the current
  // index would still have to leave the rest inactive.
  for (auto& n : pools->nodes) EXPECT_FALSE(n->GetGameObject()->ActiveSelf());
  for (auto& s : pools->splines) {
    EXPECT_EQ(s->tag, PoolManager::IdleRope);
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_FALSE(s->GetComponent<RopeRenderer>()->HoldsTube()) << "its tube buffers are freed";
    EXPECT_EQ(s->GetComponent<MeshRenderer>()->SharedMaterial(), playerMaterial);
  }
  for (auto& y : pools->yarnsPool) {
    EXPECT_EQ(y->GetTransform()->Parent(), pools->yarnsRoot.Get());
    EXPECT_FALSE(y->ActiveSelf());
  }
  EXPECT_EQ(pools->gemsPool[0]->GetTransform()->Parent(), pools->gemsRoot.Get());
  EXPECT_EQ(pools->scrissorsPool[0]->GetTransform()->Parent(), pools->scrissorsRoot.Get());
  EXPECT_EQ(pools->currentYarnCount, 0);
  EXPECT_EQ(pools->currentNodeIndex + pools->currentSplineIndex + pools->_currentYarnsIndex +
                pools->_currentGemsIndex + pools->_currentScrissorsIndex,
            0);
  // Zeroed indices alone would not show that the pools work again; the next requests must also
  // start from the first entries.
  EXPECT_EQ(pools->CreateYarn(holder->GetTransform()), pools->yarnsPool[0].Get());
  EXPECT_EQ(pools->CreateNode({0, 1, 0}, nullptr), pools->nodes[0].Get());
}

// Wakes an FXManager with three effects in each burst pool, plus a palette of blue, red and green
// in that order. The wrong-colour effects have an authored scale of 0.5 and the others 1, so a
// test can tell a multiplied scale from one that is simply assigned.
class EffectsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* g = GameObject::Create("FX");
    g->SetActive(false);
    fx = g->AddComponent<FXManager>();
    for (int i = 0; i < 3; ++i) {
      fx->wrongCollectedPool.emplace_back(Effect("Wrong" + std::to_string(i), {0.5f, 0.5f, 0.5f}));
      fx->changedColorPool.emplace_back(Effect("Changed" + std::to_string(i), {1, 1, 1}));
    }
    GameObject* lines = Effect("SpeedLines", {1, 1, 1});
    fx->speedLines.Reset(lines->GetComponent<ParticleSystem>());
    g->SetActive(true);
    palette = GameObject::Create("Palette")->AddComponent<ColorManager>();
    palette->colors = {Color(0, 0, 1, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
  }

  GameObject* Effect(const std::string& name, const Vector3& scale) {
    GameObject* e = GameObject::Create(name);
    e->GetTransform()->SetLocalScale(scale);
    auto* ps = e->AddComponent<ParticleSystem>();
    // Without this, activating the object would start the particles by itself, and IsPlaying would
    // not show that the manager played them.
    ps->playOnAwake = false;
    e->SetActive(false);
    return e;
  }

  FXManager* fx = nullptr;
  ColorManager* palette = nullptr;
};

TEST_F(EffectsTest, WrongColourBurstsRotateAndKeepTheirAuthoredScale) {
  // Taken before the call, because the burst moves its effect from the front of the pool to the
  // back and index 0 then names another one.
  GameObject* first = fx->wrongCollectedPool[0].Get();
  fx->CreateCollectedWrongFX({1, 2, 3}, Colors::Red, 7, 2.0f);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform()->Position(), Vector3(1, 2, 3));
  EXPECT_EQ(first->GetTransform()->LocalScale(), Vector3(1, 1, 1));
  auto* ps = first->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->startColor, Color(1, 0, 0, 1));
  EXPECT_EQ(ps->maxParticles, 7);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(fx->wrongCollectedPool.back().Get(), first) << "it went to the back";
  fx->CreateCollectedWrongFX({0, 0, 0}, Colors::Green, 20, 1.3f);
  fx->CreateCollectedWrongFX({0, 0, 0}, Colors::Green, 20, 1.3f);
  // The fourth burst on three effects, so the first one is used again. Its scale is 0.5 x 2 = 1 as
  // before; multiplying the current scale instead would give 2.
  fx->CreateCollectedWrongFX({0, 0, 0}, Colors::Blue, 100, 2.0f);
  EXPECT_EQ(fx->wrongCollectedPool.back().Get(), first) << "three effects: its turn again";
  EXPECT_EQ(first->GetTransform()->LocalScale(), Vector3(1, 1, 1))
      << "scale 2 of its authored 0.5, not compounded";
  EXPECT_EQ(ps->maxParticles, 100);
}

TEST_F(EffectsTest, ColourChangesCloserThanAFifthOfASecondAreIgnored) {
  GameObject* parent = GameObject::Create("Runner");
  fx->CreateChangedColorFX({0, 1, 0}, Colors::Blue, parent->GetTransform(), false);
  GameObject* used = fx->changedColorPool.back().Get();
  EXPECT_EQ(used->GetTransform()->Parent(), parent->GetTransform());
  EXPECT_EQ(used->GetTransform()->LocalScale(), Vector3(2, 2, 2));
  // A turn of -90 degrees about x, read back in the 0 to 360 range.
  EXPECT_NEAR(used->GetTransform()->EulerAngles().x, 270.0f, 1e-3f);
  Frames(6);  // 0.1 s
  GameObject* front = fx->changedColorPool.front().Get();
  fx->CreateChangedColorFX({0, 1, 0}, Colors::Blue, nullptr, true);
  EXPECT_EQ(fx->changedColorPool.front().Get(), front) << "ignored";
  // Thirteen frames after the first burst, about 0.217 s, so the 0.2 s wait is over. The ignored
  // call must not restart the wait: that would block this one too, and lastTime would not match
  // the current time plus 0.2.
  Frames(7);
  fx->CreateChangedColorFX({0, 1, 0}, Colors::Blue, nullptr, true);
  EXPECT_NEAR(fx->lastTime, Time::Time() + 0.2f, 1e-5f);
  EXPECT_EQ(fx->changedColorPool.front().Get(), fx->changedColorPool[0].Get());
  int shown = 0;
  for (auto& e : fx->changedColorPool) shown += e->ActiveSelf();
  EXPECT_EQ(shown, 3) << "fever takes four from a pool of three: all of them shown";
}

TEST_F(EffectsTest, AThrownObstacleFliesOnceAndItsPiecesVanish) {
  GameObject* root = GameObject::Create("Obstacle");
  root->tag = "Obstacle";
  auto* data = root->AddComponent<ObstacleData>();
  data->myRoot.Reset(root);
  data->hasTween = true;
  // The holder puts the piece two levels below the root, so finding it directly under the root
  // afterwards proves that the throw moved it. The bolt below the piece shows that tag and layer
  // changes reach nested children.
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform()->SetParent(root->GetTransform(), false);
  GameObject* piece = GameObject::Create("Piece");
  piece->tag = "Obstacle";
  piece->GetTransform()->SetParent(holder->GetTransform(), false);
  GameObject* bolt = GameObject::Create("Bolt");
  bolt->GetTransform()->SetParent(piece->GetTransform(), false);
  data->myFilters.emplace_back(piece->AddComponent<MeshFilter>());
  // Five seconds long, so it would still be running at the throw; only the throw can have ended
  // it.
  tween::Move(root->GetTransform(), {0, 0, 10}, 5.0f);

  fx->ThrowObject(data);
  EXPECT_FALSE(data->Enabled());
  EXPECT_EQ(piece->GetTransform()->Parent(), root->GetTransform()) << "directly under the root";
  EXPECT_NE(piece->GetComponent<Rigidbody>(), nullptr);
  for (GameObject* g : {root, piece, bolt}) {
    EXPECT_EQ(g->tag, "Untagged") << g->name;
    EXPECT_EQ(g->layer, 2) << g->name;
  }
  EXPECT_FALSE(tween::IsTweening(tween::TweenId(root->GetTransform()))) << "the obstacle's own tweens stop";
  const int bodies = static_cast<int>(piece->GetComponents<Rigidbody>().size());
  fx->ThrowObject(data);
  EXPECT_EQ(static_cast<int>(piece->GetComponents<Rigidbody>().size()), bodies)
      << "a second throw does nothing";
  // 110 frames are about 1.83 s and 125 about 2.08 s, one on each side of the 2 s limit.
  Frames(110);
  EXPECT_TRUE(piece->ActiveSelf());
  Frames(15);
  EXPECT_FALSE(piece->ActiveSelf()) << "hidden 2 s after the throw";
}

TEST_F(EffectsTest, SpeedLinesFollowTheAmountAndZeroClears) {
  ParticleSystem* lines = fx->speedLines.Get();
  // Effect leaves its object inactive, so the lines are switched on before they emit.
  lines->GetGameObject()->SetActive(true);
  fx->SetSpeedLines(3.0f);
  EXPECT_FLOAT_EQ(lines->rateOverDistance, 3.0f);
  // Puts live particles in the system, so that a count of zero afterwards means they were cleared
  // and not merely that emission stopped.
  lines->Emit(5);
  fx->SetSpeedLines(0.0f);
  EXPECT_EQ(lines->ParticleCount(), 0);
  fx->SetSpeedLinesPosition({0, 1, 4});
  EXPECT_EQ(lines->GetTransform()->LocalPosition(), Vector3(0, 1, 4));
}

}  // namespace
