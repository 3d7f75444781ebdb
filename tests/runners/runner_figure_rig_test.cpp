// The runner's animator turns the rope figure's own skeleton: every clip reaches a joint of the
// figure, the limbs hung from those joints run, swing and stay put in idle, and a bone the figure
// dropped is left where it fell.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "rope/HealthListner.h"
#include "rope/StringCharacter.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "services/AnalitycsManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

constexpr const char* kController = "animation/runner.controller.json";

class FigureRigTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    anim = runner->GetComponent<Animator>();
    anim->controller = AssetCache::Load<AnimatorController>(kController);
    anim->Rebind();
    for (int slot = 0; slot < game::StringCharacter::kPartCount; ++slot)
      bind[static_cast<size_t>(slot)] = InFigure(slot);
  }

  game::StringPart* Limb(int slot) const { return figure->stringParts[static_cast<size_t>(slot)]; }
  // A limb's start in the figure's own frame (y up, +z the way it runs).
  Vector3 InFigure(int slot) const {
    return figure->GetTransform()->InverseTransformPoint(Limb(slot)->GetTransform()->Position());
  }
  float Moved(int slot) const { return glm::distance(InFigure(slot), bind[static_cast<size_t>(slot)]); }
  // Steps the animator alone, a frame's time at a time, so events between keys fire in order.
  void Animate(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) anim->Evaluate(1.0f / 60.0f);
  }

  Animator* anim = nullptr;
  std::array<Vector3, game::StringCharacter::kPartCount> bind{};
};

// Every clip of the controller, once.
std::set<std::shared_ptr<AnimationClip>> ControllerClips(const AnimatorController& c) {
  std::set<std::shared_ptr<AnimationClip>> clips;
  for (const auto& layer : c.layers)
    for (const auto& state : layer.states) {
      if (state.clip) clips.insert(state.clip);
      for (const auto& m : state.motions)
        if (m.clip) clips.insert(m.clip);
    }
  return clips;
}

TEST_F(FigureRigTest, EveryCurveOfEveryRunnerClipTurnsAJointOfTheFigure) {
  Transform* rig = figure->GetTransform()->Find("Rig");
  ASSERT_NE(rig, nullptr);
  // The clips on disk and the ones the controller plays are the same set: none is left unplayed.
  auto clips = ControllerClips(*anim->controller);
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(testing_support::DataRoot() + "/animation/runner")) {
    std::string path = "animation/runner/" + entry.path().filename().string();
    EXPECT_EQ(clips.count(AssetCache::Load<AnimationClip>(path)), 1u) << path << " is played by no state";
    ++files;
  }
  EXPECT_EQ(clips.size(), files);

  size_t curves = 0;
  for (const auto& clip : clips) {
    EXPECT_FALSE(clip->curves.empty()) << clip->name;
    for (const ClipCurve& curve : clip->curves) {
      Transform* joint = runner->GetTransform()->Find(curve.path);
      ASSERT_NE(joint, nullptr) << clip->name << " animates " << curve.path;
      EXPECT_TRUE(joint->IsChildOf(rig)) << curve.path;
      // A joint, not a limb: a limb's own pose is the figure's bind pose and its bone's.
      EXPECT_EQ(joint->GetGameObject()->GetComponent<game::StringPart>(), nullptr) << curve.path;
      ++curves;
    }
  }
  EXPECT_GT(curves, 50u);

  // Playing every state binds its clips: the animator finds every bone it was given.
  LogCapture log;
  for (size_t layer = 0; layer < anim->controller->layers.size(); ++layer)
    for (const auto& state : anim->controller->layers[layer].states) {
      anim->Play(state.name, static_cast<int>(layer), 0.5f);
      anim->Evaluate(0.0f);
    }
  EXPECT_EQ(log.Count("which is not below"), 0) << log.Text();
}

TEST_F(FigureRigTest, IdleKeepsTheLimbsNearTheirBindPose) {
  Run(1.5f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle random"));
  for (int slot : {game::Slot::leftKnee, game::Slot::rightKnee, game::Slot::leftLeg, game::Slot::rightLeg,
                   game::Slot::belly})
    EXPECT_LT(Moved(slot), 1e-4f) << Limb(slot)->Name();
  // Only the breathing sway of the spine and the arms.
  for (int slot : {game::Slot::leftForearm, game::Slot::rightForearm, game::Slot::head})
    EXPECT_LT(Moved(slot), 0.1f) << Limb(slot)->Name();
}

TEST_F(FigureRigTest, RunningSwingsTheLegsApartAndTheForearms) {
  manager->StartPlaying();
  Run(1.0f);
  ASSERT_GT(follower->followSpeed, 5.0f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Run") ||
              anim->GetNextAnimatorStateInfo(0).IsName("Run"));
  Transform* hip = figure->GetTransform()->Find("Rig/Hips/LegL");
  Transform* knee = figure->GetTransform()->Find("Rig/Hips/LegL/KneeL");
  ASSERT_TRUE(hip && knee);
  auto inFigure = [&](Transform* t) { return figure->GetTransform()->InverseTransformPoint(t->Position()); };
  // Over one stride each foot passes the other (the shins' ends are ahead, then behind), the
  // damage poses see either leg in front in turn, and the knee only ever bends backward.
  float forearm = 0.0f, behind = 0.0f, ahead = 0.0f, bend = 0.0f, wrongBend = 0.0f;
  std::set<int> closest;
  for (int frame = 0; frame < 48; ++frame) {
    Frames(1);
    float stride = InFigure(game::Slot::leftKnee).z - InFigure(game::Slot::rightKnee).z;
    ahead = std::max(ahead, stride);
    behind = std::min(behind, stride);
    forearm = std::max(forearm, Moved(game::Slot::leftForearm));
    closest.insert(anim->GetInteger("closestLeg"));
    Vector3 thigh = glm::normalize(inFigure(knee) - inFigure(hip));
    Vector3 shin = glm::normalize(InFigure(game::Slot::leftKnee) - inFigure(knee));
    float backward = glm::cross(thigh, shin).x;
    bend = std::max(bend, backward);
    wrongBend = std::min(wrongBend, backward);
  }
  EXPECT_GT(ahead, 0.2f);
  EXPECT_LT(behind, -0.2f);
  EXPECT_GT(forearm, 0.1f);
  EXPECT_EQ(closest, (std::set<int>{0, 1}));
  EXPECT_GT(bend, 0.1f);
  EXPECT_GT(wrongBend, -1e-3f);
}

TEST_F(FigureRigTest, ARunClipPoseMovesTheLimbsFromTheBindPose) {
  anim->SetFloat("speed", 12.0f);
  anim->Play("Run", 0, 0.0f);
  // A quarter of the stride: the left leg is at its furthest back, the right one forward.
  Animate(0.15f);
  EXPECT_GT(Moved(game::Slot::leftKnee), 0.3f);
  EXPECT_GT(Moved(game::Slot::rightKnee), 0.3f);
  EXPECT_GT(Moved(game::Slot::leftForearm), 0.1f);
  EXPECT_GT(Moved(game::Slot::rightForearm), 0.1f);
  // The belly hangs from the hips' pivot, which the run does not turn.
  EXPECT_LT(Moved(game::Slot::belly), 1e-3f);
}

TEST_F(FigureRigTest, AReleasedBoneIsNotPulledBackByTheRun) {
  game::StringPart* shin = Limb(game::Slot::leftKnee);
  Transform* bone = shin->boneTransform;
  ASSERT_NE(bone, nullptr);
  shin->ReleaseBone(false);
  ASSERT_EQ(bone->Parent(), nullptr);
  Vector3 dropped = bone->Position();

  anim->SetFloat("speed", 12.0f);
  anim->Play("Run", 0, 0.0f);
  // Past the second after which the bone loses its rigid body.
  float stride = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    stride = std::max(stride, Moved(game::Slot::leftKnee));
  }
  EXPECT_GT(stride, 0.3f);
  EXPECT_EQ(bone->Parent(), nullptr);
  EXPECT_EQ(shin->myBoneRigidbody.Get(), nullptr);
  // It only fell straight down.
  EXPECT_NEAR(bone->Position().x, dropped.x, 1e-4f);
  EXPECT_NEAR(bone->Position().z, dropped.z, 1e-4f);
  Vector3 resting = bone->Position();
  Run(0.3f);
  EXPECT_NEAR(glm::distance(bone->Position(), resting), 0.0f, 1e-4f);

  // Restored, it hangs from its limb again and runs with it.
  shin->RestoreBone();
  EXPECT_EQ(bone->Parent(), shin->GetTransform());
  EXPECT_NEAR(glm::distance(bone->LocalPosition(), shin->bonePosition), 0.0f, 1e-5f);
  Vector3 before = bone->Position();
  Run(0.2f);
  EXPECT_GT(glm::distance(bone->Position(), before), 0.05f);
}

// A damage trigger's reach, in the world: its sphere's centre and radius.
struct Reach {
  Vector3 centre;
  float radius;
};
Reach ReachOf(const game::HealthListner& listener) {
  auto* sphere = listener.GetComponent<SphereCollider>();
  const Transform* t = listener.GetTransform();
  return {t->TransformPoint(sphere->Center()), sphere->Radius() * t->LossyScale().x};
}

// How close the rope of `limb` comes to `point`.
float RopeDistance(game::StringPart* limb, const Vector3& point) {
  float nearest = 1e9f;
  for (int i = 0; i <= 100; ++i)
    nearest = std::min(nearest, glm::distance(limb->mySpline->EvaluatePosition(i / 100.0), point));
  return nearest;
}

// Whatever the clip does with the limbs, each damage trigger keeps reaching the rope of the limbs it
// tears first: riding holds the forearms out to the handlebars and the shins ahead of the seat.
TEST_F(FigureRigTest, EveryDamageTriggerStaysOnTheLimbsItTearsInEveryPose) {
  struct Pose {
    const char* state;
    float at;  // seconds into the state
    float speed;
    bool sliding;
  };
  const Pose poses[] = {{"Idle random", 0.5f, 0.0f, false},
                        {"Run", 0.15f, 12.0f, false},  // the left leg at its furthest back
                        {"Slide", 0.5f, 12.0f, true},
                        {"On Vehicle Idle", 0.5f, 12.0f, false},
                        {"Wheelie", 0.5f, 12.0f, false}};
  ASSERT_EQ(figure->myHealthListners.size(), 5u);
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.state);
    anim->SetFloat("speed", pose.speed);
    anim->SetBool("Sliding", pose.sliding);
    anim->Play(pose.state, 0, 0.0f);
    Animate(pose.at);
    Frames(1);  // the triggers take the pose in the frame's late update
    ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(pose.state));
    for (const auto& listener : figure->myHealthListners) {
      Reach reach = ReachOf(*listener);
      for (const auto& group : listener->myPartsGroups)
        for (const auto& limb : group.myParts)
          EXPECT_LT(RopeDistance(limb, reach.centre), reach.radius)
              << listener->GetGameObject()->name << " misses " << limb->Name();
    }
  }
}

// On the vehicle, an obstacle where the standing figure's hand would be passes beside the rider,
// and one at the handlebars, where the rider holds on, tears that hand.
TEST_F(FigureRigTest, ARidersHandsAreTornWhereTheyHoldTheHandlebars) {
  anim->Play("On Vehicle Idle", 0, 0.0f);
  Animate(0.5f);
  manager->isPlaying = true;
  game::StringPart* hand = Limb(game::Slot::leftForearm);
  GameObject* bar = MakeBox("Bar", Vector3(0.0f, -5.0f, 0.0f), Vector3(0.05f), "Obstacle");
  bar->tag = "Obstacle";
  bar->GetComponent<Collider>()->SetIsTrigger(true);
  // The figure still grows and turns: the bar is put back on its spot before every frame's step.
  auto holdBarAt = [&](auto spot) {
    for (int frame = 0; frame < 6; ++frame) {
      bar->GetTransform()->SetPosition(spot());
      Frames(1);
    }
  };
  // The middle of the left forearm in the standing figure, beside its hips.
  holdBarAt([&] { return figure->GetTransform()->TransformPoint(Vector3(-0.48f, 1.11f, 0.05f)); });
  EXPECT_EQ(TornLimbs(), 0);

  holdBarAt([&] { return hand->mySpline->EvaluatePosition(0.5); });
  EXPECT_TRUE(hand->isDead);
  EXPECT_FALSE(Limb(game::Slot::rightForearm)->isDead);
}

TEST_F(FigureRigTest, TheSwingAndRollClipsRaiseTheirEvents) {
  GameObject* hang = GameObject::Create("Hang");
  hang->GetTransform()->SetPosition(Vector3(0, 8, 6));
  movement->hangPoint.Reset(hang->GetTransform());
  anim->Play("Swing", 0, 0.0f);
  Animate(0.2f);
  EXPECT_TRUE(animator->createdRope);  // ThrowSwingRope
  Animate(0.15f);
  EXPECT_TRUE(movement->startedSwing);  // StartSwinging

  animator->isRolling = true;
  anim->Play("Roll Pose", 0, 0.0f);
  Animate(0.35f);
  EXPECT_TRUE(animator->isInRollPose);  // ReportRollPoseEvent
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_TRUE(animator->isRolling);
  Animate(0.3f);
  EXPECT_FALSE(animator->isRolling);  // RollingEndedEvent
}

TEST_F(FigureRigTest, TheRollFinishCurlsTheFigureUpAndKeepsItRolled) {
  figure->myAnimator.Reset(anim);
  figure->SetConfigForRollFinish();
  Animate(0.5f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Roll"));
  EXPECT_TRUE(animator->isInRollPose) << "the siege reads the rolled-up pose";
  Animate(2.0f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Roll")) << "the ball does not stand up again";
}

// The authored game scene: the player's animator and the figure it turns are wired to each other.
class GameSceneRigTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    game::AnalitycsManager::abTestValue = 0;
    Project::SetDataRoot(testing_support::DataRoot());
  }
};

TEST_F(GameSceneRigTest, ThePlayersAnimatorReachesEveryJointOfItsFigure) {
  LogCapture log;
  ASSERT_NE(SceneManager::LoadScene(1), nullptr);
  Frames(1);
  ASSERT_TRUE(game::GameManager::agent && game::GameManager::agent->characterManager);
  game::CharacterManager* player = game::GameManager::agent->characterManager;
  auto* anim = player->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->controller, nullptr);
  game::StringCharacter* figure = player->StringCharacter;
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->myAnimator.Get(), anim);
  EXPECT_EQ(player->CharacterAnimator->myAnimator.Get(), anim);
  for (const auto& clip : ControllerClips(*anim->controller))
    for (const ClipCurve& curve : clip->curves) {
      Transform* joint = player->GetTransform()->Find(curve.path);
      ASSERT_NE(joint, nullptr) << clip->name << " animates " << curve.path;
      EXPECT_TRUE(joint->IsChildOf(figure->GetTransform())) << curve.path;
    }
  // The player carries no second skeleton of its own.
  for (int i = 0; i < player->GetTransform()->ChildCount(); ++i)
    EXPECT_NE(player->GetTransform()->GetChild(i)->GetGameObject()->name, "Rig");
  for (size_t layer = 0; layer < anim->controller->layers.size(); ++layer)
    for (const auto& state : anim->controller->layers[layer].states) {
      anim->Play(state.name, static_cast<int>(layer), 0.5f);
      anim->Evaluate(0.0f);
    }
  EXPECT_EQ(log.Count("which is not below"), 0) << log.Text();
}

// The figure stops and releases the runner's own follower (death, finishes), and its trails read
// that follower's speed: at run speed nodes are dropped half a unit apart, not 0.15.
TEST_F(GameSceneRigTest, TheFigureHoldsThePlayersFollowerInBothGameScenes) {
  for (int scene : {1, 2}) {
    SCOPED_TRACE(scene);
    ASSERT_NE(SceneManager::LoadScene(scene), nullptr);
    Frames(1);
    ASSERT_TRUE(game::GameManager::agent && game::GameManager::agent->characterManager);
    game::CharacterManager* player = game::GameManager::agent->characterManager;
    game::StringCharacter* figure = player->StringCharacter;
    ASSERT_NE(figure, nullptr);
    SplineFollower* follower = player->CharacterMovement->follower;
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(figure->follower.Get(), follower);

    follower->followSpeed = 9.0f;
    game::StringEmitter* trail = figure->stringParts[0]->stringEmitter;
    ASSERT_NE(trail, nullptr);
    trail->canEmit = true;
    trail->lastPositionEmitted = trail->GetTransform()->Position() + Vector3(0, 0, -10);
    for (int i = 0; i < 10; ++i) {  // two units in steps of 0.2: a node every half unit
      trail->GetTransform()->Translate(Vector3(0, 0, 0.2f), Space::World);
      trail->Emit(false, false);
    }
    EXPECT_EQ(trail->nodes.size(), 4u);

    figure->Freeze(false);
    EXPECT_EQ(follower->followSpeed, 0.0f) << "a death stops the runner's follower";
    figure->SetConfigForRaceFinish();
    EXPECT_FALSE(follower->Enabled()) << "the race finish takes the runner off its follower";
  }
}

}  // namespace
}  // namespace runner_test
