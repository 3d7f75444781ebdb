// The race opponent on the straight test track: the shipped opponent figure on a follower of its
// own beside the player's, its run speeds, steering decisions, side bounds, figure update, pickups,
// healing, jumps, finish and reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/GlobalUpdateManager.h"
#include "core/NamesModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/AssetCache.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rope/BodyPart.h"
#include "rope/HealthListner.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/BrickCluster.h"
#include "runners/JumpPad.h"
#include "runners/StringCharacterAI.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;
using game::StringCharacterAI;
namespace Slot = game::Slot;

namespace runner_test {
namespace {

// Adds the opponent to the runner world: a second follower on the same track, the figure from its
// template below it, and references to it in the game manager and the dispatcher. A case begins at
// percent 0.9, which is z = 10, with the figure reset, centred on the road and facing the way it
// runs.
class OpponentTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    GameObject* followerObject = GameObject::Create("OpponentFollower");
    opponentFollower = followerObject->AddComponent<SplineFollower>();
    opponentFollower->spline.Reset(track);
    opponentFollower->direction = SplineDirection::Backward;
    opponentFollower->updateMethod = SplineUpdateMethod::FixedUpdate;
    opponentFollower->followSpeed = 0.0f;
    opponentFollower->rotationOffset = Vector3(0, 180, 0);
    GameObject* o = InstantiateTemplate("templates/runners/opponent.json", followerObject->GetTransform());
    ai = o->GetComponent<StringCharacterAI>();
    ai->follower.Reset(opponentFollower);
    gm->aiCharacter.Reset(ai);
    // The dispatcher gets its reference to the opponent here; cases that call HandleAI,
    // _FixedUpdate or DismountString directly do not go through it.
    game::GlobalUpdateManager::agent->_stringCharacterAI.Reset(ai);
    ai->ResetMy();
    opponentFollower->SetPercent(0.9);
    Frames(1);
    // Undoes the half turn that ResetMy leaves. A case that resets again and then runs has to call
    // this again.
    FaceTheTrack();
  }

  // The figure turned to run (the reset turns it to face the camera) at local x `x`.
  void FaceTheTrack(float x = 0.0f) {
    ai->GetTransform()->SetLocalRotation(Quat::Identity());
    ai->GetTransform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    Physics::SyncTransforms();
  }
  // A world position, so offsets added to it follow the world axes: +z is ahead and x is across
  // the road.
  Vector3 At() const { return ai->GetTransform()->Position(); }
  game::StringPart* Part(int slot) const { return ai->stringParts[static_cast<size_t>(slot)]; }
  // Writes the end state of a finished tear directly instead of calling KillMe, so no delay, tear
  // time or loss of growth enters the case.
  void Tear(int slot) {
    game::StringPart* p = Part(slot);
    p->isDead = p->killed = true;
    p->fillMultiplier = 0.0f;
  }

  // The trigger sphere of radius 0.5 sits on the object itself and the model is a child with a
  // MeshRenderer. Without the model it stands for a pickup already spent. The sync lets overlap
  // queries find it before the next physics step.
  GameObject* Pickup(const char* name, const Vector3& position, int layer, const char* tag, bool withModel) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->tag = tag;
    g->GetTransform()->SetPosition(position);
    auto* c = g->AddComponent<SphereCollider>();
    c->SetIsTrigger(true);
    c->SetRadius(0.5f);
    if (withModel) {
      GameObject* model = GameObject::Create("Model");
      model->GetTransform()->SetParent(g->GetTransform(), false);
      model->AddComponent<MeshRenderer>();
    }
    Physics::SyncTransforms();
    return g;
  }
  // The layer, 12, is what marks yarn, as the tag is the plain "Untagged". The offset is taken
  // from where the figure stands at the time of the call.
  GameObject* Yarn(const Vector3& offset, bool withModel = true) {
    return Pickup("Yarn", At() + offset, 12, "Untagged", withModel);
  }
  // Takes a world centre, not an offset as Yarn does. Being a trigger, the block is found by
  // queries but does not push the figure.
  GameObject* Block(const char* tag, const Vector3& centre, const Vector3& size) {
    GameObject* g = MakeBox("Block", centre, size, "Obstacle");
    g->tag = tag;
    g->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Physics::SyncTransforms();
    return g;
  }
  // Reads the state current at this moment; a change of state takes some frames, which is why the
  // cases run time before they ask.
  std::string State() const { return ai->myAnimator->GetCurrentAnimatorStateInfo(0).name; }

  SplineFollower* opponentFollower = nullptr;
  StringCharacterAI* ai = nullptr;
};

// ---------------------------------------------------------------- speeds

TEST_F(OpponentTest, TheStartSpeedRisesWithTheSpeedUpgradeUpToOneUnit) {
  struct Case {
    int level;
    float speed;
  };
  // A level is worth 1/60 on top of 10.39: level 30 adds 0.5, level 60 adds 1, and level 200 is
  // held at the same 11.39.
  for (const Case& c : {Case{0, 10.39f}, Case{1, 10.39f + 1.0f / 60.0f}, Case{30, 10.89f}, Case{60, 11.39f},
                        Case{200, 11.39f}})
    EXPECT_NEAR(StringCharacterAI::InitialSpeedFor(c.level), c.speed, 1e-4f) << "level " << c.level;

  PlayerPrefs::SetInt("SPEED_LVL", 30);
  ai->StartPlaying();
  EXPECT_NEAR(ai->_initialSpeed, 10.89f, 1e-4f);
  // The upgraded speed goes into _initialSpeed while the follower starts at 9; running then brings
  // the follower to a speed based on the stored one.
  EXPECT_EQ(opponentFollower->followSpeed, 9.0f) << "the race starts at 9";
  EXPECT_FALSE(ai->myRigidbody->IsKinematic());
  EXPECT_EQ(ai->myAnimator->updateMode, AnimatorUpdateMode::AnimatePhysics);
  EXPECT_TRUE(ai->myAnimator->applyRootMotion);

  PlayerPrefs::DeleteKey("SPEED_LVL");
  ai->StartPlaying();
  EXPECT_NEAR(ai->_initialSpeed, 10.39f + 1.0f / 60.0f, 1e-4f) << "no stored level counts as level 1";
}

TEST_F(OpponentTest, StartingDoesNothingWhileItsFollowerIsHidden) {
  // The follower is hidden and not the opponent itself, so the start has to look beyond the
  // opponent's own active flag.
  opponentFollower->GetGameObject()->SetActive(false);
  ai->StartPlaying();
  EXPECT_FALSE(ai->isPlaying);
}

// tornKnees counts torn lower legs from 0 to 2, the left one first; offset is the settled follow
// speed minus _initialSpeed.
struct RunCase {
  const char* name;
  float scale;
  int tornKnees;
  float offset;  // from the start speed
};

TEST_F(OpponentTest, TheRunSpeedLosesTheGrowthBonusAndDropsWithTornLowerLegs) {
  // Growth is reached at 3: the bonus is 3 x clamp01(scale / 2).
  const RunCase cases[] = {
      {"whole and ungrown", 0.0f, 0, 0.0f},
      {"a third grown", 1.0f, 0, 1.5f},
      {"fully grown", 3.0f, 0, 3.0f},
      {"one lower leg torn", 1.0f, 1, -1.0f},
      {"both lower legs torn, grown", 3.0f, 2, -1.5f},
  };
  ASSERT_EQ(ai->maxScaleReachingTime, 3.0f);
  for (const RunCase& c : cases) {
    // The rows share one figure, so each starts with a reset, which mends the legs torn by the row
    // before, and goes back to 0.9 to have the track ahead again.
    ai->ResetMy();
    opponentFollower->SetPercent(0.9);
    FaceTheTrack();
    ai->StartPlaying();
    // Both values are set alike, so growth does not ease while the speed settles.
    ai->scale = ai->scaleTarget = c.scale;
    if (c.tornKnees > 0) Tear(Slot::leftKnee);
    if (c.tornKnees > 1) Tear(Slot::rightKnee);
    // Long enough for the speed to settle, and short enough for the track: at about 13 units a
    // second it uses some 40 of the 90 units ahead.
    Run(3.0f);
    EXPECT_NEAR(opponentFollower->followSpeed, ai->_initialSpeed + c.offset, 0.02f) << c.name;
  }
}

TEST_F(OpponentTest, DownhillItSlidesTowardEighteenWhateverItsDamageAndGrowth) {
  ai->StartPlaying();
  ai->scale = ai->scaleTarget = 3.0f;
  Tear(Slot::leftKnee);
  Tear(Slot::rightKnee);
  // The track is level, so the slope is made by tilting the follower: 30 degrees bring the forward
  // direction's y to about -0.5, well past the -0.2 checked below.
  opponentFollower->rotationOffset = Vector3(30, 180, 0);
  Run(2.0f);
  ASSERT_LT(ai->GetTransform()->Forward().y, -0.2f) << "the follower pitched the figure downhill";
  EXPECT_TRUE(ai->isSliding);
  EXPECT_TRUE(ai->myAnimator->GetBool("Sliding"));
  EXPECT_NEAR(opponentFollower->followSpeed, 18.0f, 0.01f);

  opponentFollower->rotationOffset = Vector3(0, 180, 0);
  Run(0.5f);
  EXPECT_FALSE(ai->isSliding);
  EXPECT_FALSE(ai->myAnimator->GetBool("Sliding"));
}

// ---------------------------------------------------------------- steering

TEST_F(OpponentTest, ASteeringDecisionIsTakenOncePerRateAndEveryFrameAtRateZero) {
  ai->isPlaying = true;
  ai->pauseRunning = true;  // it stays where it is along the track
  ai->changePositionRate = 0.5f;
  // Makes a decision due on the next frame; the same is done below when the rate changes.
  ai->lastChangedPosition = 0.0f;
  GameObject* yarn = Yarn(Vector3(2, 0, 4));
  Frames(1);
  EXPECT_NEAR(ai->xPosition, 2.0f, 1e-3f) << "the first frame decides";
  // The same yarn jumps to the other side, so a decision taken too early would show as a target of
  // -2.
  yarn->GetTransform()->SetPosition(Vector3(-2, 0, At().z + 4));
  Physics::SyncTransforms();
  Frames(12);
  EXPECT_NEAR(ai->xPosition, 2.0f, 1e-3f) << "0.2 s on, the last decision stands";
  // Together with the 12 frames before, 36 frames or 0.6 s have passed since the first decision,
  // more than the rate of 0.5 s.
  Frames(24);
  EXPECT_NEAR(ai->xPosition, -2.0f, 1e-3f) << "past the rate the next decision is taken";

  ai->changePositionRate = 0.0f;
  ai->lastChangedPosition = 0.0f;  // the decision the old rate had put off
  Frames(1);
  yarn->GetTransform()->SetPosition(Vector3(1, 0, At().z + 4));
  Physics::SyncTransforms();
  Frames(1);
  EXPECT_NEAR(ai->xPosition, 1.0f, 1e-3f) << "at rate 0 every frame decides";
}

// `expected` is the target x after one decision; where it equals `kept`, no yarn was accepted and
// the old target stands.
struct CandidateCase {
  const char* name;
  std::vector<Vector3> yarns;  // offsets from the figure
  float expected;
};

TEST_F(OpponentTest, TheNearestPickupNotBehindIsTheTarget) {
  // No yarn in the table lies at this x, so a kept target cannot be mistaken for a chosen one.
  const float kept = 0.7f;
  // A yarn 8 ahead has its sphere of radius 0.5 begin at 7.5, outside the search radius. Of two
  // ahead, the one at distance 3.6 beats the one at 5.1. In the last row the yarn at 1.6 lies 1.5
  // behind and is passed over for the one at 4.5 ahead.
  const CandidateCase cases[] = {
      {"nothing near keeps the target", {}, kept},
      {"beyond the radius of 7", {Vector3(0, 0, 8)}, kept},
      {"behind", {Vector3(1.5f, 0, -2)}, kept},
      // The test is not normalised: less than half a unit behind is "not behind" however close,
      // a unit behind is "behind" however far to the side.
      {"a little behind still counts", {Vector3(0.3f, 0, -0.45f)}, 0.3f},
      {"far to the side and a unit behind", {Vector3(5, 0, -1)}, kept},
      {"the nearer of two", {Vector3(-1, 0, 5), Vector3(2, 0, 3)}, 2.0f},
      {"the nearer ahead over a nearer behind", {Vector3(0.5f, 0, -1.5f), Vector3(-2, 0, 4)}, -2.0f},
  };
  for (const CandidateCase& c : cases) {
    std::vector<GameObject*> made;
    for (const Vector3& o : c.yarns) made.push_back(Yarn(o));
    ai->xPosition = kept;
    // Called directly, so no physics step runs and the figure stays where the offsets were
    // measured from.
    ai->HandleAI();
    EXPECT_NEAR(ai->xPosition, c.expected, 1e-3f) << c.name;
    // No frame runs between rows, so the yarn is destroyed at once; left in place, it would be a
    // candidate for the next row.
    for (GameObject* g : made) DestroyImmediate(g);
    Physics::SyncTransforms();
  }
}

// Both yarns lie at the same distance, the root of 13. The test does not fix the order in which
// physics returns them, so it makes the same query itself and expects the first result: an equal
// distance does not replace the one already held.
TEST_F(OpponentTest, OfTwoPickupsAtTheSameDistanceTheFirstSeenStays) {
  Yarn(Vector3(2, 0, 3));
  Yarn(Vector3(-2, 0, 3));
  std::array<Collider*, 10> seen{};
  int n = Physics::OverlapSphereNonAlloc(At(), 7.0f, seen, ai->aiLayerMask, QueryTriggerInteraction::Collide);
  ASSERT_EQ(n, 2);
  ai->HandleAI();
  EXPECT_NEAR(ai->xPosition, seen[0]->GetTransform()->Position().x, 1e-3f);
}

TEST_F(OpponentTest, EachKindOfCandidateGivesItsOwnTarget) {
  // The big rope: its parent's x (the rope's trigger hangs to one side of it).
  GameObject* rope = GameObject::Create("BigRope");
  rope->GetTransform()->SetPosition(At() + Vector3(-1.5f, 0, 3));
  GameObject* ropeTrigger = Pickup("RopeTrigger", At() + Vector3(1, 0, 3),
                                   LayerMask::NameToLayer("Super Rope"), "Super Rope", true);
  // Parented with its world position kept: the trigger stays at x = 1 while its parent is at -1.5,
  // so the target shows which of the two was read.
  ropeTrigger->GetTransform()->SetParent(rope->GetTransform(), true);
  Physics::SyncTransforms();
  ai->HandleAI();
  EXPECT_NEAR(ai->xPosition, -1.5f, 1e-3f) << "the big rope's parent";
  // Takes the trigger along with its parent, so the block below is the one candidate left.
  DestroyImmediate(rope);

  // Something else on the steering layers: back to the centre line.
  Block("Untagged", At() + Vector3(1, 0.5f, 3), Vector3(0.5f, 0.5f, 0.5f));
  // Starts from a target off the centre line, so that the 0 has to come from the decision.
  ai->xPosition = 0.7f;
  ai->HandleAI();
  EXPECT_NEAR(ai->xPosition, 0.0f, 1e-3f) << "an untagged object on the obstacle layer";
}

// With the gap of 2.5 the obstacle is too far off and the target stays 0.7. At 1.5 rays go down at
// x 5.5, 4.5 and so on to -3.5. Those at 2.5, 1.5 and -2.5 reach the ground; the ones between hit
// the block and the outer ones miss the slab. From the obstacle's nearest point at x = 0.5, the
// ground at -2.5 is 3 away and that at 2.5 is 2 away, so -2.5 wins.
TEST_F(OpponentTest, AnObstacleWithinTwoSendsItToTheGroundFarthestFromIt) {
  FaceTheTrack(0.5f);
  const float z = At().z;
  // Covers x -2.2 .. 0.6 across the road; its nearest point is straight ahead of the figure.
  struct Case {
    float gap;
    float expected;
  };
  for (const Case& c : {Case{2.5f, 0.7f}, Case{1.5f, -2.5f}}) {
    // The block is 2 deep, so a centre at gap + 1 puts its near face exactly `gap` ahead of the
    // figure.
    GameObject* block = Block("Obstacle", Vector3(-0.8f, 0.6f, z + c.gap + 1.0f), Vector3(2.8f, 1.2f, 2.0f));
    ai->xPosition = 0.7f;
    ai->HandleAI();
    EXPECT_NEAR(ai->xPosition, c.expected, 1e-3f) << "nearest point " << c.gap << " away";
    if (c.gap < 2.0f) {
      // Ten rays down from two above the figure, 5 to -4 units to its right, as far ahead as the obstacle.
      for (int i = 0; i < StringCharacterAI::kProbeCount; ++i) {
        const Ray& r = ai->rays[static_cast<size_t>(i)];
        EXPECT_NEAR(r.origin.x, 0.5f + static_cast<float>(5 - i), 1e-4f) << "ray " << i;
        EXPECT_NEAR(r.origin.y, 2.0f, 1e-4f) << "ray " << i;
        EXPECT_NEAR(r.origin.z, z + c.gap, 1e-3f) << "ray " << i;
        EXPECT_NEAR(r.direction.y, -1.0f, 1e-5f) << "ray " << i;
      }
    }
    DestroyImmediate(block);
    Physics::SyncTransforms();
  }
}

TEST_F(OpponentTest, RaysThatAllHitTheObstacleLeaveTheWorldOriginAsTarget) {
  FaceTheTrack(0.5f);
  // The block spans x -6.5 to 7.5 and the ten rays run from -3.5 to 5.5, so each of them meets the
  // block and none finds ground.
  Block("Obstacle", Vector3(0.5f, 0.6f, At().z + 2.5f), Vector3(14.0f, 1.2f, 2.0f));
  ai->xPosition = 1.7f;
  ai->HandleAI();
  // Targets are in the follower's local space, so the expected value is the world origin brought
  // into that space.
  float originX = opponentFollower->GetTransform()->InverseTransformPoint(Vector3(0.0f)).x;
  EXPECT_NEAR(ai->xPosition, originX, 1e-3f);
}

// Percent falls from 1 to 0 as the opponent runs, so the bar shows 1 - percent: 0.75 at percent
// 0.25.
TEST_F(OpponentTest, TheProgressBarShowsTheShareOfTheTrackRun) {
  auto* bar = GameObject::Create("Bar")->AddComponent<ui::Slider>();
  ai->mySlider.Reset(bar);
  opponentFollower->SetPercent(0.25);
  ai->HandleAI();
  EXPECT_NEAR(bar->Value(), 0.75f, 1e-4f);
}

// ---------------------------------------------------------------- physics step

TEST_F(OpponentTest, ThePhysicsStepClampsTheTargetAndEasesTowardIt) {
  ai->isPlaying = true;
  ai->pauseRunning = true;
  ai->GetTransform()->SetLocalPosition(Vector3(0, 0.3f, 0));
  ai->GetTransform()->SetLocalEulerAngles(Vector3(0, 90, 0));
  ai->xPosition = 1.0f;
  // A direct call is exactly one step of 0.02 s, so the results below are those of a single ease.
  ai->_FixedUpdate();
  Vector3 p = ai->GetTransform()->LocalPosition();
  EXPECT_NEAR(p.x, 0.1f, 1e-5f) << "a fifth of a second's ease per unit: 5 x 0.02";
  EXPECT_NEAR(p.y, 0.3f, 1e-5f) << "the height is kept";
  // One step undoes 18 of the 90 degrees, which leaves 72.
  EXPECT_NEAR(Quat::Angle(ai->GetTransform()->LocalRotation(), Quat::Identity()), 72.0f, 0.5f)
      << "turned a fifth of the way back to face the track";

  // A target far off the road is cut to the bound without walls, 2.7, less 0.001. The clamped
  // value is written back to xPosition, so it also replaces the decision.
  ai->xPosition = 10.0f;
  ai->_FixedUpdate();
  EXPECT_NEAR(ai->xPosition, 2.699f, 1e-5f) << "no walls: 2.7 less a margin";

  AddWalls(2.0f);
  // The 200 steps are 4 s, enough for the bound and the figure to settle. The target then follows
  // the bound, 1.5 less 0.001, and the figure must not pass it.
  for (int i = 0; i < 200; ++i) ai->_FixedUpdate();
  EXPECT_NEAR(ai->maxX, 1.5f, 1e-3f) << "half a unit inside the wall";
  EXPECT_NEAR(ai->xPosition, 1.499f, 1e-3f);
  EXPECT_LE(ai->GetTransform()->LocalPosition().x, 1.4991f);

  ai->gameOver = true;
  // On the other side of the figure, so a step that still worked would show as a move to the left.
  ai->xPosition = -1.0f;
  float x = ai->GetTransform()->LocalPosition().x;
  ai->_FixedUpdate();
  EXPECT_EQ(ai->GetTransform()->LocalPosition().x, x) << "after its finish the step does nothing";
}

// ---------------------------------------------------------------- the figure

struct DismountCase {
  const char* name;
  float health, healthTarget, scale, scaleTarget, runBlend;
  std::function<float(float dt)> health1, scale1;
};

// An eased value moves by (target - value) x clamp01(rate x dt). The rates are 0.8 for falling
// health, 1.5 for rising health, 12 for rising growth and 2 for falling growth. With dt at 1/60,
// growth from 0 toward 1 reaches 0.2 in one update, while from 2 toward 1 it only falls to about
// 1.967.
TEST_F(OpponentTest, TheFigureUpdateEasesHealthAndGrowthAndCapsThem) {
  const DismountCase cases[] = {
      {"health eases down slowly", 1.4f, 1.0f, 0.0f, 0.0f, 0.5f,
       [](float dt) { return 1.4f - 0.4f * Mathf::Clamp01(dt / 1.25f); }, [](float) { return 0.0f; }},
      {"health eases up faster", 0.5f, 1.0f, 0.0f, 0.0f, 0.5f,
       [](float dt) { return 0.5f + 0.5f * Mathf::Clamp01(1.5f * dt); }, [](float) { return 0.0f; }},
      {"health is capped at 1.5", 2.0f, 2.0f, 0.0f, 0.0f, 0.5f, [](float) { return 1.5f; },
       [](float) { return 0.0f; }},
      {"growth eases up fast", 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, [](float) { return 1.0f; },
       [](float dt) { return Mathf::Clamp01(12.0f * dt); }},
      {"growth eases down slowly", 1.0f, 1.0f, 2.0f, 1.0f, 0.5f, [](float) { return 1.0f; },
       [](float dt) { return 2.0f - Mathf::Clamp01(2.0f * dt); }},
      {"the growth target is capped at full growth", 1.0f, 1.0f, 3.0f, 5.0f, 0.5f, [](float) { return 1.0f; },
       [](float) { return 3.0f; }},
      {"torn to nothing, nothing eases", 0.0f, 1.0f, 1.0f, 2.0f, 0.5f, [](float) { return 0.0f; },
       [](float) { return 1.0f; }},
  };
  for (const DismountCase& c : cases) {
    ai->health = c.health;
    ai->healthTarget = c.healthTarget;
    ai->scale = c.scale;
    ai->scaleTarget = c.scaleTarget;
    ai->runBlend = c.runBlend;
    const float dt = Time::DeltaTime();
    ai->DismountString();
    EXPECT_NEAR(ai->health, c.health1(dt), 1e-5f) << c.name;
    EXPECT_NEAR(ai->scale, c.scale1(dt), 1e-5f) << c.name;
  }

  // The run blend starts at 0.01 and eases toward the missing health.
  ai->health = ai->healthTarget = 0.6f;
  // The blend of 0 is first raised to 0.01. Health 0.6 gives a target of 0.4, and at 1/60 s a
  // sixth of the way is covered: 0.01 + 0.39 / 6 = 0.075.
  ai->runBlend = 0.0f;
  const float dt = Time::DeltaTime();
  ai->DismountString();
  EXPECT_NEAR(ai->runBlend, 0.01f + (0.4f - 0.01f) * Mathf::Clamp01(10.0f * dt), 1e-5f);
  EXPECT_NEAR(ai->myAnimator->GetFloat("Blend"), ai->runBlend, 1e-6f);

  // Left to the end, because it pins health at 1 and would hide the easing checked above.
  ai->shouldDie = false;
  ai->DismountString();
  EXPECT_EQ(ai->health, 1.0f) << "an opponent that may not die is whole again every frame";
}

TEST_F(OpponentTest, FullGrowthScalesTheFigureAndWidensItsUpperLimbs) {
  // Taken before the update, since the widening is checked as a difference from this scale.
  Vector3 base = Part(Slot::body)->GetTransform()->LocalScale();
  ai->scale = ai->scaleTarget = 3.0f;
  ai->DismountString();
  // A scale of 3 is full growth, g = 1, which gives 1.54; without growth the figure stands at
  // 0.74, the value the reset restores.
  EXPECT_NEAR(ai->GetTransform()->LocalScale().x, 0.8f + 0.74f, 1e-5f) << "maxScale x g + 0.74";
  EXPECT_NEAR(ai->myAnimator->GetFloat("Giant Target"), 1.0f, 1e-6f);
  Vector3 wide = Part(Slot::body)->GetTransform()->LocalScale();
  EXPECT_NEAR(wide.x - base.x, 0.0035f, 1e-6f);
  EXPECT_NEAR(wide.y - base.y, 0.001f, 1e-6f);
  EXPECT_EQ(Part(Slot::leftKnee)->GetTransform()->LocalScale(), Vector3(1.0f)) << "the legs keep their size";
}

// Lower legs alone set the damage and the leg pose: 1 for one torn and 1.5 for both. Forearms act
// on "No Hands" alone, and a single torn one does not switch it on.
TEST_F(OpponentTest, TheDamagePoseFollowsTheTornLowerLegsAndForearms) {
  struct Case {
    std::vector<int> torn;
    const char* leg;
    float damage;
    bool noHands;
  };
  for (const Case& c :
       {Case{{}, "Full Body", 0.0f, false}, Case{{Slot::rightKnee}, "One Leg Injuried", 1.0f, false},
        Case{{Slot::leftKnee, Slot::rightKnee}, "No Legs", 1.5f, false},
        Case{{Slot::leftForearm}, "Full Body", 0.0f, false},
        Case{{Slot::leftForearm, Slot::rightForearm}, "Full Body", 0.0f, true}}) {
    // Mends what the row before tore, so the rows do not add up.
    ai->ResetMy();
    for (int s : c.torn) Tear(s);
    ai->UpdateAnimation();
    EXPECT_EQ(ai->damage, c.damage) << c.leg;
    // Tests the three leg poses together, so that a pose left on from before fails as well as a
    // missing one.
    for (const char* b : {"Full Body", "One Leg Injuried", "No Legs"})
      EXPECT_EQ(ai->myAnimator->GetBool(b), std::string(b) == c.leg)
          << b << " with " << c.torn.size() << " torn";
    EXPECT_EQ(ai->myAnimator->GetBool("No Hands"), c.noHands);
  }
}

// ---------------------------------------------------------------- pickups and walls

TEST_F(OpponentTest, YarnGrowsAndThickensItAndASpentPickupIsIgnored) {
  // No model child, so the pickup counts as taken although its trigger is still there. It is
  // destroyed afterwards, which leaves the next yarn as the one touched.
  GameObject* spent = Yarn(Vector3(0, 1, 0), false);
  Frames(3);
  EXPECT_EQ(ai->scaleTarget, 0.0f) << "a yarn without its model";
  EXPECT_TRUE(spent->ActiveSelf());
  DestroyImmediate(spent);

  GameObject* yarn = Yarn(Vector3(0, 1, 0));
  Frames(3);
  EXPECT_NEAR(ai->scaleTarget, 0.1f, 1e-6f);
  EXPECT_FALSE(yarn->ActiveSelf());
  // Thickness is 0.13 plus 0.1 times the share of full growth: a target of 0.1 out of 3 gives
  // about 0.1333.
  const float thick = 0.13f + 0.1f * (0.1f / 3.0f);
  for (int s = 0; s < StringCharacterAI::kPartCount; ++s)
    EXPECT_NEAR(Part(s)->stringEmitter->particleSize, thick, 1e-6f) << "limb " << s;

  GameObject* rope =
      Pickup("BigRope", At() + Vector3(0, 1, 0), LayerMask::NameToLayer("Super Rope"), "Super Rope", true);
  Frames(3);
  EXPECT_NEAR(ai->scaleTarget, 0.175f, 1e-6f) << "the big rope adds 0.075";
  EXPECT_FALSE(rope->ActiveSelf());
  EXPECT_NEAR(Part(0)->stringEmitter->particleSize, thick, 1e-6f)
      << "thickened from the target before it grew";
}

// The wall costs 0.25 of the growth target and loses its tag, which keeps a second contact from
// costing anything. The BrickCluster is what makes it count: the tagged wall without one leaves
// both the target and its own tag alone.
TEST_F(OpponentTest, ABrickWallShrinksItAndIsUntaggedButNotBroken) {
  GameObject* wall = MakeBox("Wall", At() + Vector3(0, 1, 0), Vector3(6, 2, 1), "Default");
  wall->tag = "BrickWall";
  wall->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* brick = GameObject::Create("Brick");
  auto* brickBody = brick->AddComponent<Rigidbody>();
  // Starts kinematic, so that bricks set loose would show as a change of this flag.
  brickBody->SetIsKinematic(true);
  wall->AddComponent<game::BrickCluster>()->bodies.emplace_back(brickBody);
  // Less than the 0.25 a wall costs, so the floor at 0 comes into play.
  ai->scaleTarget = 0.1f;
  Physics::SyncTransforms();
  Frames(3);
  EXPECT_EQ(ai->scaleTarget, 0.0f) << "0.25 off, not below 0";
  EXPECT_EQ(wall->tag, "Untagged") << "the player coming after neither breaks it nor shrinks";
  EXPECT_TRUE(brickBody->IsKinematic()) << "the opponent does not break the wall";

  // In the same place as the first wall, which is still there but untagged and so has no more
  // effect.
  GameObject* plain = MakeBox("Plain", At() + Vector3(0, 1, 0), Vector3(6, 2, 1), "Default");
  plain->tag = "BrickWall";
  plain->GetComponent<BoxCollider>()->SetIsTrigger(true);
  ai->scaleTarget = 1.0f;
  Physics::SyncTransforms();
  Frames(3);
  EXPECT_EQ(ai->scaleTarget, 1.0f) << "a wall without its bricks";
  EXPECT_EQ(plain->tag, "BrickWall");
}

// ---------------------------------------------------------------- healing

struct HealCase {
  const char* name;
  std::vector<int> torn;
  std::vector<int> healed;
};

// The rows together give the order: body, head, arms, forearms, belly, upper legs, lower legs. One
// call mends one group, and where both limbs of a forearm or lower-leg pair are torn, it mends
// both.
TEST_F(OpponentTest, HealingMendsTheFirstTornGroupInItsOrder) {
  const HealCase cases[] = {
      {"the body first", {Slot::body, Slot::head, Slot::leftArm, Slot::leftKnee}, {Slot::body}},
      {"then the head", {Slot::head, Slot::leftArm}, {Slot::head}},
      {"the torn arm of the pair", {Slot::leftArm, Slot::rightForearm}, {Slot::leftArm}},
      {"both forearms",
       {Slot::leftForearm, Slot::rightForearm, Slot::belly},
       {Slot::leftForearm, Slot::rightForearm}},
      {"the belly before the legs", {Slot::belly, Slot::leftLeg}, {Slot::belly}},
      {"an upper leg before the knees", {Slot::rightLeg, Slot::leftKnee}, {Slot::rightLeg}},
      {"both knees together", {Slot::leftKnee, Slot::rightKnee}, {Slot::leftKnee, Slot::rightKnee}},
  };
  for (const HealCase& c : cases) {
    ai->ResetMy();
    for (int s : c.torn) Tear(s);
    ai->HealParts();
    // A heal raises the fill over time and not at once; 0.6 s is enough for it to finish.
    Run(0.6f);
    for (int s : c.torn) {
      bool healed = std::find(c.healed.begin(), c.healed.end(), s) != c.healed.end();
      EXPECT_NEAR(Part(s)->fillMultiplier, healed ? 1.0f : 0.0f, 1e-4f) << c.name << ", slot " << s;
    }
  }
}

// HealParts picks by the torn marks, and those stay set until UpdateParts finds the fill whole.
// Two calls in a row therefore both choose the body, and the head has to wait for a call made
// after the mark is cleared.
TEST_F(OpponentTest, ALimbBeingHealedStillCountsAsTornUntilItsFillIsWhole) {
  Tear(Slot::body);
  Tear(Slot::head);
  ai->HealParts();
  ai->HealParts();
  Run(0.6f);
  EXPECT_NEAR(Part(Slot::head)->fillMultiplier, 0.0f, 1e-4f) << "the second yarn healed the body again";
  ai->UpdateParts(1.0f);  // the whole body's fill clears its torn mark
  ai->HealParts();
  Run(0.6f);
  EXPECT_NEAR(Part(Slot::head)->fillMultiplier, 1.0f, 1e-4f) << "the next yarn heals the next group";
}

// ---------------------------------------------------------------- jumps

TEST_F(OpponentTest, AJumpPadLaunchesItForATenthOfTheDistanceAndRollsTwoSecondsAfterLanding) {
  ai->StartPlaying();
  // Neither steering nor running: the jump alone moves it.
  ai->isPlaying = false;
  opponentFollower->followSpeed = 0.0f;
  GameObject* padObject = GameObject::Create("Pad");
  auto* pad = padObject->AddComponent<game::JumpPad>();
  pad->targetPercent = 0.8f;
  pad->taregtPosition = At() + Vector3(0, 0, 6);
  // The tagged trigger is a child of the object that holds the JumpPad, so the opponent touches
  // the zone and has to reach the pad from there.
  GameObject* zone = MakeBox("Zone", At() + Vector3(0, 1, 0), Vector3(3, 3, 1), "Default");
  zone->tag = "Jump Zone";
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->GetTransform()->SetParent(padObject->GetTransform(), true);
  Physics::SyncTransforms();
  const float time = 0.6f;  // |pad point - figure| / 10
  Frames(2);
  EXPECT_TRUE(ai->pauseRunning);
  EXPECT_FALSE(ai->myAnimator->GetBool("Should Roll"));
  EXPECT_FALSE(ai->myAnimator->applyRootMotion);
  EXPECT_GT(ai->myRigidbody->Velocity().y, 0.0f) << "launched upward";

  // 0.85 x 0.6 is 0.51 s; the extra 0.05 s covers the step in which the carry ends.
  Run(0.85f * time + 0.05f);
  EXPECT_NEAR(opponentFollower->Percent(), 0.8, 1e-3) << "carried to the landing percent in 0.85 of the time";
  EXPECT_FALSE(ai->pauseRunning);
  EXPECT_TRUE(ai->myAnimator->applyRootMotion);

  // The roll waits in unscaled time: at half speed it still comes two seconds after the flight.
  Time::SetTimeScale(0.5f);
  // Brings the time since launch to about 2.38 s, short of the 2.6 s made up of the flight and two
  // seconds. The 0.3 s after it pass that mark. A wait in scaled time would take twice as long
  // here.
  Run(time + 1.8f - (0.85f * time + 0.05f) - 0.02f);
  EXPECT_FALSE(ai->myAnimator->GetBool("Should Roll"));
  Run(0.3f);
  EXPECT_TRUE(ai->myAnimator->GetBool("Should Roll"));
  // The time scale is shared by the whole engine, so it is put back before the case ends.
  Time::SetTimeScale(1.0f);
}

// Distance over a time of 0 would be infinite, and such a velocity would spoil the body's
// position; the launch must stay finite.
TEST_F(OpponentTest, AJumpOfNoTimeStillGivesAFiniteLaunch) {
  ai->StartPlaying();
  ai->PropulsateAt(At() + Vector3(0, 0, 5), 0.8f, 0.0f);
  Frames(1);
  EXPECT_TRUE(std::isfinite(ai->myRigidbody->Velocity().y));
}

// ---------------------------------------------------------------- the finish

class OpponentFinishTest : public OpponentTest {
 protected:
  // Brings the finish to the opponent instead of running it there. The player, near z = 0.9, is
  // well away from the box around z = 10, so the contact is the opponent's.
  void TouchTheFinish() {
    GameObject* finish = MakeBox("RaceFinish", At() + Vector3(0, 1, 0), Vector3(6, 3, 1), "Default");
    finish->tag = "Race Finish";
    finish->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Physics::SyncTransforms();
    Frames(2);
  }
  // What both results share, whoever came first. The knee check says something where the case tore
  // that limb beforehand, as the first one does.
  void CheckStopped() {
    EXPECT_FALSE(ai->isPlaying);
    EXPECT_TRUE(ai->gameOver);
    EXPECT_TRUE(ai->pauseRunning);
    EXPECT_EQ(opponentFollower->followSpeed, 0.0f);
    EXPECT_TRUE(ai->myRigidbody->IsKinematic());
    EXPECT_EQ(Part(Slot::leftKnee)->fillMultiplier, 1.0f) << "whole again";
  }
};

TEST_F(OpponentFinishTest, ReachingTheFinishFirstMakesThePlayerLoseAndItDances) {
  manager->StartPlaying();
  ai->StartPlaying();
  Tear(Slot::leftKnee);
  // Starts as true, so a listener that is not called fails the check too. The flag is read inside
  // the listener because it turns true soon afterwards, and by the end of the contact the order
  // could no longer be seen.
  bool firstWhenLost = true;
  gm->onGameLost.AddListener(gm, [&] { firstWhenLost = gm->finishedRaceFirst; });
  TouchTheFinish();
  CheckStopped();
  EXPECT_TRUE(gm->isGameOver) << "the player lost";
  EXPECT_FALSE(firstWhenLost) << "the loss is raised before anyone counts as first";
  EXPECT_TRUE(gm->finishedRaceFirst);
  Run(0.5f);
  EXPECT_EQ(State(), "Dance");
  EXPECT_NEAR(ai->GetTransform()->LocalPosition().x, 1.0f, 1e-4f);
}

TEST_F(OpponentFinishTest, ReachingItAfterThePlayerItCriesAndLeavesThePlayersResultAlone) {
  manager->StartPlaying();
  ai->StartPlaying();
  // Stands for a player who is already through: with this flag set, the opponent counts as second.
  gm->finishedRaceFirst = true;
  TouchTheFinish();
  CheckStopped();
  EXPECT_FALSE(gm->isGameOver);
  Run(0.6f);
  EXPECT_EQ(State(), "Cry");
  EXPECT_NEAR(Quat::Angle(ai->GetTransform()->LocalRotation(), Quat::Euler(0, 180, 0)), 0.0f, 0.5f)
      << "turned to face the camera";
}

// Nobody has called StartPlaying, so isPlaying is false and touching the finish must change
// nothing.
TEST_F(OpponentFinishTest, BeforeTheRaceTheFinishIsNothing) {
  TouchTheFinish();
  EXPECT_FALSE(ai->gameOver);
  EXPECT_FALSE(gm->isGameOver);
}

// ---------------------------------------------------------------- reset and label

TEST_F(OpponentTest, ResetPutsEveryFieldBackForTheNextRace) {
  ai->StartPlaying();
  ai->gameOver = ai->pauseRunning = ai->isSwinging = ai->startedSwing = ai->isSliding = true;
  ai->scale = ai->scaleTarget = 2.0f;
  ai->damage = 1.5f;
  ai->health = ai->healthTarget = 0.3f;
  ai->xPosition = 2.0f;
  Tear(Slot::head);
  ai->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
  ai->GetTransform()->SetLocalScale(Vector3(2.0f));
  opponentFollower->followSpeed = 12.0f;
  opponentFollower->SetEnabled(false);
  ai->myAnimator->SetEnabled(false);
  // Set while the animator is disabled, so it stays pending; if the reset left it, the figure
  // would go into the dance once the animator runs again.
  ai->myAnimator->SetTrigger("dance");
  for (auto& l : ai->myHealthListners) l->SetEnabled(false);
  // The figure itself is switched off as well, so the reset has to work on an inactive object and
  // bring it back.
  ai->GetGameObject()->SetActive(false);

  ai->ResetMy();

  struct Flag {
    const char* name;
    bool value;
  };
  for (const Flag& f : {Flag{"isPlaying", ai->isPlaying}, Flag{"gameOver", ai->gameOver},
                        Flag{"pauseRunning", ai->pauseRunning}, Flag{"isSwinging", ai->isSwinging},
                        Flag{"startedSwing", ai->startedSwing}, Flag{"isSliding", ai->isSliding},
                        Flag{"root motion", ai->myAnimator->applyRootMotion}})
    EXPECT_FALSE(f.value) << f.name;
  struct Number {
    const char* name;
    float value, expected;
  };
  // Compared exactly, since a reset assigns its values and does not ease toward them. 0.74 and
  // 0.13 are the figure's size and the string's thickness at no growth.
  for (const Number& n :
       {Number{"scale", ai->scale, 0.0f}, Number{"scaleTarget", ai->scaleTarget, 0.0f},
        Number{"damage", ai->damage, 0.0f}, Number{"health", ai->health, 1.0f},
        Number{"healthTarget", ai->healthTarget, 1.0f}, Number{"xPosition", ai->xPosition, 0.0f},
        Number{"follow speed", opponentFollower->followSpeed, 0.0f},
        Number{"local scale", ai->GetTransform()->LocalScale().x, 0.74f},
        Number{"Blend", ai->myAnimator->GetFloat("Blend"), 0.0f},
        Number{"head fill", Part(Slot::head)->fillMultiplier, 1.0f},
        Number{"thickness", Part(0)->stringEmitter->particleSize, 0.13f}})
    EXPECT_EQ(n.value, n.expected) << n.name;
  EXPECT_TRUE(ai->myRigidbody->IsKinematic());
  EXPECT_EQ(ai->myRigidbody->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(ai->GetTransform()->LocalPosition(), Vector3(0.0f));
  EXPECT_NEAR(ai->GetTransform()->LocalEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_TRUE(opponentFollower->Enabled());
  EXPECT_TRUE(ai->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(ai->myAnimator->Enabled());
  for (auto& l : ai->myHealthListners) EXPECT_TRUE(l->Enabled());
  // A third of a second, time enough for a pending trigger to change the state.
  Frames(20);
  EXPECT_EQ(State(), "Idle random") << "the dance trigger was cleared";
}

TEST_F(OpponentTest, TheNameLabelShowsARivalWhileItRaces) {
  GameObject* labelObject = GameObject::Create("Label");
  labelObject->AddComponent<RectTransform>();
  auto* label = labelObject->AddComponent<ui::Text>();
  // Hidden by the test; from here on the opponent's own update decides whether the label shows.
  labelObject->SetActive(false);
  ai->my_username.Reset(label);
  Frames(1);
  EXPECT_FALSE(labelObject->ActiveSelf()) << "hidden before the race";
  ai->StartPlaying();
  Frames(1);
  ASSERT_TRUE(labelObject->ActiveSelf());
  // The first group catches the sprite number, which the pattern and the check below keep within 0
  // to 11, and the second catches the name shown in red.
  std::smatch m;
  ASSERT_TRUE(std::regex_match(label->text, m,
                               std::regex(R"(<size=13><sprite=(\d+)></size> <color=red>(.+)</color>)")))
      << label->text;
  EXPECT_LE(std::stoi(m[1]), 11);
  const std::string name = m[2];
  auto names = AssetCache::Load<game::NamesModel>("config/names.json");
  bool listed = std::find(names->names.begin(), names->names.end(), name) != names->names.end();
  // The name is either in the list or made up with the automatic prefix; rfind from position 0
  // matches the prefix at the very start and nowhere later.
  EXPECT_TRUE(listed || name.rfind(names->autoNamePrefix, 0) == 0) << name;
  ai->isPlaying = false;
  Frames(1);
  EXPECT_FALSE(labelObject->ActiveSelf()) << "hidden once it stops racing";
}

}  // namespace
}  // namespace runner_test
