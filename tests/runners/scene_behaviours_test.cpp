// The scene's small behaviours: the world switcher, the fly-to-figure pieces, the play-time
// counter, the spinning pivot, the scrolling texture and the player-contact relay.

#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Project.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "rope/StringCharacter.h"
#include "runners/AnimationDelay.h"
#include "runners/CollectedFX.h"
#include "runners/LevelTimer.h"
#include "runners/Ragdoll.h"
#include "runners/RoundSpiral.h"
#include "runners/ScrollMaterial.h"
#include "runners/TriggerEvent.h"
#include "runners/WorldManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

// The three worlds are left as created, so the first SetWorld has to hide the others as well as
// show its own. Asking for the same index again must give the same result, which a plain toggle
// would fail.
TEST_F(RunnerTest, SetWorldShowsExactlyTheChosenWorld) {
  auto* worlds = GameObject::Create("Worlds")->AddComponent<game::WorldManager>();
  for (int i = 0; i < 3; ++i) worlds->worlds.emplace_back(GameObject::Create("World"));
  // Lists every active index instead of testing only the chosen one, so a world left on by mistake
  // appears as an extra entry and fails the comparison.
  auto shown = [worlds] {
    std::vector<int> on;
    for (size_t i = 0; i < worlds->worlds.size(); ++i)
      if (worlds->worlds[i]->ActiveSelf()) on.push_back(static_cast<int>(i));
    return on;
  };
  worlds->SetWorld(1);
  EXPECT_EQ(shown(), std::vector<int>{1});
  worlds->SetWorld(1);
  EXPECT_EQ(shown(), std::vector<int>{1}) << "the world already shown stays alone";
  worlds->SetWorld(7);
  EXPECT_TRUE(shown().empty()) << "an index past the list hides them all";
}

// Twenty units in two seconds is ten units a second at a steady pace, which would leave about one
// unit to go after 1.9 seconds. The check allows two, and the next 0.2 seconds carry the flight
// past its end.
TEST_F(RunnerTest, ACollectedPieceTwentyUnitsAwayFliesForTwoSeconds) {
  GameObject* fxObject = GameObject::Create("Collected");
  // The object stays inactive until its node list is filled, so the component is first activated
  // with a piece to fly.
  fxObject->SetActive(false);
  auto* collected = fxObject->AddComponent<game::CollectedFX>();
  GameObject* node = GameObject::Create("Node");
  Vector3 figureAt = figure->GetTransform()->Position();
  node->GetTransform()->SetPosition(figureAt + Vector3(0, 0, 20));
  collected->nodes.emplace_back(node->GetTransform());
  // The Ref turns false once the object is destroyed. The raw node pointer gives no such sign, so
  // after the second Run only the Ref may be consulted.
  Ref<GameObject> alive(node);
  fxObject->SetActive(true);
  Run(1.9f);
  EXPECT_TRUE(alive) << "still on its way";
  EXPECT_LT(Vec3::Distance(node->GetTransform()->Position(), figureAt), 2.0f);
  Run(0.2f);
  EXPECT_FALSE(alive) << "destroyed on arrival";
}

// The first second runs before isPlaying is set and must leave the timer at exactly zero. The
// second allows 0.05 for whole frames not adding up to exactly one second.
TEST_F(RunnerTest, TheLevelTimerCountsOnlyWhileTheRunnerPlays) {
  auto* timer = GameObject::Create("Timer")->AddComponent<game::LevelTimer>();
  Run(1.0f);
  EXPECT_EQ(timer->time, 0.0f);
  manager->isPlaying = true;
  Run(1.0f);
  EXPECT_NEAR(timer->time, 1.0f, 0.05f);
  manager->isPlaying = false;
}

TEST_F(RunnerTest, ASpiralTurnsItsPivotAndAScrollSlidesItsOwnMaterial) {
  GameObject* g = GameObject::Create("Spiral");
  auto* spiral = g->AddComponent<game::RoundSpiral>();
  spiral->pivot.Reset(g->GetTransform());
  spiral->rotationSpeed = 0.25f;
  auto* r = g->AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>();
  // The test keeps its own pointer to the shared material, so it can tell afterwards whether the
  // scroll wrote to it or to the renderer's own copy.
  r->SetSharedMaterial(shared);
  auto* scroll = g->AddComponent<game::ScrollMaterial>();
  scroll->_meshRenderer.Reset(r);
  scroll->speed = 0.5f;
  Run(1.0f);
  // A quarter of 359 degrees a second.
  EXPECT_NEAR(g->GetTransform()->LocalEulerAngles().y, 89.75f, 1.0f);
  // The offset runs negative, at minus speed times time: 0.5 for one second gives -0.5.
  EXPECT_NEAR(r->GetMaterial()->GetVector("_BaseMap_ST").w, -0.5f, 0.02f);
  EXPECT_FALSE(shared->HasProperty("_BaseMap_ST")) << "the shared material keeps still";
}

// Both copies come from one template and so carry the same id in their pivot reference. If both
// resolved to the first copy's Pivot, that one would turn twice as far, to about 189.5 degrees,
// and the other would stay at its authored 10.
TEST_F(RunnerTest, ASpiralMadeFromATemplateTurnsItsOwnPivot) {
  testing_support::TempDir data;
  data.Write("templates/spiral.json", R"({"id": "spiral", "name": "Spiral",
    "components": [{"type": "RoundSpiral", "rotationSpeed": 0.5, "pivot": {"ref": "spiral/Pivot"}}],
    "children": [{"name": "Pivot", "rotation": [0, 10, 0]}]})");
  Project::SetDataRoot(data.str());
  GameObject* a = InstantiateTemplate("templates/spiral.json");
  GameObject* b = InstantiateTemplate("templates/spiral.json");
  // The data root goes back before the first assertion, because a failed ASSERT returns at once
  // and would leave later tests pointed at the temporary folder.
  Project::SetDataRoot(testing_support::DataRoot());
  ASSERT_TRUE(a && b);
  Run(0.5f);
  for (GameObject* g : {a, b})
    // Half of 359 degrees a second for half a second, on top of the authored 10.
    EXPECT_NEAR(g->GetTransform()->Find("Pivot")->LocalEulerAngles().y, 10.0f + 89.75f, 1.0f) << g->name;
}

// The handler is called directly, without a physics step, so the collider passed in is the only
// thing that differs between the two calls.
TEST_F(RunnerTest, ATriggerEventAnswersOnlyThePlayer) {
  GameObject* g = GameObject::Create("Trigger");
  g->AddComponent<BoxCollider>()->SetIsTrigger(true);
  auto* relay = g->AddComponent<game::TriggerEvent>();
  int runs = 0;
  relay->myEvent.AddListener([&runs] { ++runs; });
  GameObject* other = GameObject::Create("Barrel");
  relay->OnTriggerEnter(*other->AddComponent<BoxCollider>());
  EXPECT_EQ(runs, 0);
  relay->OnTriggerEnter(*runner->GetComponent<CapsuleCollider>());
  EXPECT_EQ(runs, 1);
}

// Whole turns are added only while the angle is negative: -390 becomes -30, then 330. Angles of
// zero or more pass through unchanged, so 400 stays 400 and is not brought below 360.
TEST(RagdollAngles, UnwrapAngleBringsNegativeAnglesIntoOneTurn) {
  const struct {
    float in, out;
  } cases[] = {{-30.0f, 330.0f}, {-390.0f, 330.0f}, {30.0f, 30.0f}, {0.0f, 0.0f}, {400.0f, 400.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(game::Ragdoll::UnwrapAngle(c.in), c.out) << c.in;
}

// A ragdoll of two bodies under its root, held by the figure's own body, collider and animator.
class RagdollTest : public RunnerTest {
 protected:
  // Builds Holder with Child0 and Child1, Root under Child1, and two bones under Root. The whole
  // tree stands before the ragdoll gets its references and the first frame runs, since the tests
  // expect its lists to be filled by then.
  void SetUp() override {
    RunnerTest::SetUp();
    holder = GameObject::Create("Holder");
    holder->GetTransform()->SetPosition(Vector3(0, 0.5f, 50));
    holderCollider = holder->AddComponent<BoxCollider>();
    holderBody = holder->AddComponent<Rigidbody>();
    holderBody->SetIsKinematic(false);
    holderAnimator = holder->AddComponent<Animator>();
    // Child0 only takes up index 0, so that Root's parent is GetChild(1), where the stand-up test
    // expects Root to be again afterwards.
    GameObject::Create("Child0")->GetTransform()->SetParent(holder->GetTransform(), false);
    GameObject* mount = GameObject::Create("Child1");
    mount->GetTransform()->SetParent(holder->GetTransform(), false);
    GameObject* rootObject = GameObject::Create("Root");
    rootObject->GetTransform()->SetParent(mount->GetTransform(), false);
    for (int i = 0; i < 2; ++i) {
      GameObject* bone = GameObject::Create("Bone");
      bone->GetTransform()->SetParent(rootObject->GetTransform(), false);
      bone->GetTransform()->SetLocalPosition(Vector3(0.0f, 0.5f * static_cast<float>(i + 1), 0.0f));
      // The bones start out non-kinematic, so finding them kinematic after the first frame shows
      // that the ragdoll switched them.
      bone->AddComponent<Rigidbody>()->SetIsKinematic(false);
      bone->AddComponent<SphereCollider>()->SetRadius(0.2f);
    }
    ragdoll = holder->AddComponent<game::Ragdoll>();
    ragdoll->root.Reset(rootObject->GetTransform());
    ragdoll->rootRigidbody.Reset(holderBody);
    ragdoll->rootCollider.Reset(holderCollider);
    ragdoll->rootAnimator.Reset(holderAnimator);
    Frames(1);
  }
  GameObject* holder = nullptr;
  BoxCollider* holderCollider = nullptr;
  Rigidbody* holderBody = nullptr;
  Animator* holderAnimator = nullptr;
  game::Ragdoll* ragdoll = nullptr;
};

TEST_F(RagdollTest, ItRidesKinematicFallsLimpAndStandsUpAgainInItsRecordedPose) {
  // Two, not three: the holder's own body and collider must stay out of these lists, because they
  // are switched the opposite way to the bones.
  ASSERT_EQ(ragdoll->rigidbodies.size(), 2u);
  ASSERT_EQ(ragdoll->colliders.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(ragdoll->rigidbodies[i]->IsKinematic());
    EXPECT_FALSE(ragdoll->colliders[i]->Enabled());
    // The recorded pose is replaced with one the bones were not built in (heights 0.3 and 0.6
    // instead of 0.5 and 1.0, turned by 90 degrees), so reaching it later proves that the ragdoll
    // moved them there.
    ragdoll->cachedPositions[i] = Vector3(0.0f, 0.3f * static_cast<float>(i + 1), 0.0f);
    ragdoll->cachedRotations[i] = Vector3(0.0f, 90.0f, 0.0f);
  }

  ragdoll->EnableRagdoll(Vector3(0, 0, 2));
  EXPECT_FALSE(holderAnimator->Enabled());
  EXPECT_TRUE(holderBody->IsKinematic());
  EXPECT_FALSE(holderCollider->Enabled());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(ragdoll->rigidbodies[i]->IsKinematic());
    EXPECT_TRUE(ragdoll->colliders[i]->Enabled());
  }
  Run(0.5f);
  // Read before DisableRagdoll, which brings the holder to where the first bone lies. Only x and z
  // are compared afterwards.
  Vector3 lying = ragdoll->colliders[0]->GetTransform()->Position();
  EXPECT_GT(lying.z, 50.0f) << "pushed by the impulse";

  ragdoll->DisableRagdoll();
  EXPECT_NEAR(holder->GetTransform()->Position().x, lying.x, 1e-4f);
  EXPECT_NEAR(holder->GetTransform()->Position().z, lying.z, 1e-4f);
  EXPECT_EQ(ragdoll->root->Parent(), holder->GetTransform()->GetChild(1));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(ragdoll->rigidbodies[i]->IsKinematic());
    EXPECT_FALSE(ragdoll->colliders[i]->Enabled());
  }
  // Standing up takes time. The bones turn kinematic at once, but the animator stays off until
  // they have reached the recorded pose, and 0.45 seconds later the animator, body and collider
  // are all back.
  EXPECT_FALSE(holderAnimator->Enabled());
  Run(0.45f);
  for (size_t i = 0; i < 2; ++i) {
    Transform* bone = ragdoll->rigidbodies[i]->GetTransform();
    EXPECT_NEAR(bone->LocalPosition().y, 0.3f * static_cast<float>(i + 1), 1e-3f);
    EXPECT_NEAR(bone->LocalEulerAngles().y, 90.0f, 0.1f);
  }
  EXPECT_TRUE(holderAnimator->Enabled());
  EXPECT_FALSE(holderBody->IsKinematic());
  EXPECT_TRUE(holderCollider->Enabled());
}

// Scene objects bind the ragdoll's fall, with the push as the event's argument written as any 3D
// vector of the data; an argument that is no such vector is reported and calls nothing.
TEST_F(RagdollTest, ASceneEventFellsTheRagdollWithTheVectorItCarries) {
  SceneEvent fall;
  fall.calls.push_back({Ref<GameObject>(holder), "EnableRagdoll", Json::array({1.0, 0.0, 2.0})});
  SceneEvent malformed;
  malformed.calls.push_back({Ref<GameObject>(holder), "EnableRagdoll", Json::array({1.0, 2.0})});
  LogCapture log;
  // The malformed event goes first, while the bones are still kinematic, so the check below can
  // show that it called nothing.
  malformed.Invoke();
  EXPECT_EQ(log.Count("argument of 'EnableRagdoll': expected an array of 3 numbers"), 1) << log.Text();
  // The method itself was found on the holder; only its argument was refused.
  EXPECT_EQ(log.Count("no component"), 0) << log.Text();
  for (auto& body : ragdoll->rigidbodies) EXPECT_TRUE(body->IsKinematic());

  Vector3 standing = ragdoll->colliders[0]->GetTransform()->Position();
  fall.Invoke();
  EXPECT_FALSE(holderAnimator->Enabled());
  for (auto& body : ragdoll->rigidbodies) EXPECT_FALSE(body->IsKinematic());
  Run(0.5f);
  // Pushed along x and twice as far along z; gravity alone acts on y.
  Vector3 moved = ragdoll->colliders[0]->GetTransform()->Position() - standing;
  EXPECT_GT(moved.x, 0.2f);
  // The push is (1, 0, 2), so the distances should stand at 2 to 1 whatever the bone's mass. The
  // check on x above also keeps this division away from zero.
  EXPECT_NEAR(moved.z / moved.x, 2.0f, 0.2f);
}

TEST_F(RunnerTest, ARagdollControlKeepsTheSpineOnItsTargetUntilTheGameIsOver) {
  GameObject* spineObject = GameObject::Create("Spine");
  auto* spine = spineObject->AddComponent<Rigidbody>();
  // A kinematic body does not fall, so once the control lets go the spine simply stays at its last
  // height.
  spine->SetIsKinematic(true);
  GameObject* target = GameObject::Create("Target");
  target->GetTransform()->SetPosition(Vector3(1, 2, 3));
  auto* control = spineObject->AddComponent<game::RagdollControl>();
  control->spine.Reset(spine);
  control->spineTarget.Reset(target->GetTransform());
  Run(0.1f);
  EXPECT_NEAR(spineObject->GetTransform()->Position().y, 2.0f, 1e-4f);
  // From here the target's move to height 5 must be ignored, leaving the spine at 2.
  gm->isGameOver = true;
  target->GetTransform()->SetPosition(Vector3(5, 5, 5));
  Run(0.1f);
  EXPECT_NEAR(spineObject->GetTransform()->Position().y, 2.0f, 1e-4f);
}

TEST_F(RunnerTest, AnAnimationDelayStartsItsAnimatorLateOnRealTimeWithPhysics) {
  GameObject* g = GameObject::Create("Late");
  auto* anim = g->AddComponent<Animator>();
  auto* late = g->AddComponent<game::AnimationDelay>();
  late->delay = 0.5f;
  Frames(1);
  EXPECT_EQ(late->myAnimator.Get(), anim);
  EXPECT_FALSE(anim->Enabled());
  EXPECT_EQ(anim->updateMode, AnimatorUpdateMode::AnimatePhysics);
  // With game time stopped, a delay counted in scaled time would never run out; 0.6 real seconds
  // are enough for the 0.5 set above.
  Time::SetTimeScale(0.0f);
  Run(0.6f);
  Time::SetTimeScale(1.0f);
  EXPECT_TRUE(anim->Enabled()) << "real time, not game time";
  // Without an animator it does nothing.
  GameObject* bare = GameObject::Create("Bare");
  auto* none = bare->AddComponent<game::AnimationDelay>();
  Frames(1);
  EXPECT_FALSE(none->myAnimator);
}

}  // namespace
}  // namespace runner_test
