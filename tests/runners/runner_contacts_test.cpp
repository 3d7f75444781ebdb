// The contact dispatcher and the track stations it reaches.

#include <gtest/gtest.h>

#include <cmath>

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/LevelManager.h"
#include "core/PoolManager.h"
#include "core/ThemeManager.h"
#include "customization/CostumePuppet.h"
#include "economy/CurrencyManager.h"
#include "finishes/FinishHandler.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/AssetCache.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "rope/HealthListner.h"
#include "rope/RopeRenderer.h"
#include "rope/StringCharacter.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/BarrelScript.h"
#include "runners/BonusBox.h"
#include "runners/BrickCluster.h"
#include "runners/CollectablePills.h"
#include "runners/CollisionHandler.h"
#include "runners/GateScript.h"
#include "runners/JumpPad.h"
#include "runners/ObstacleData.h"
#include "runners/PortalBehaivour.h"
#include "runners/SwingRope.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

// The fixture for tests that hand contacts straight to the CollisionHandler's OnTriggerEnter and
// OnCollisionEnter. No physical overlap is needed, so a test decides exactly when a contact
// happens and how often it is repeated.
class ContactTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // The handler is added after the base SetUp, because that is what provides the runner it is
    // attached to.
    handler = runner->AddComponent<game::CollisionHandler>();
  }
  // A trigger object with a tag (and a layer) that the runner touches.
  GameObject* Touch(const char* tag, int layer = 0) {
    // The object stays where it was created, as the direct call stands in for the contact. It is
    // returned so that a test can check whether the handler hid it.
    GameObject* g = GameObject::Create(tag);
    g->tag = tag;
    g->layer = layer;
    // Yarn is coloured by its model's material.
    if (std::string(tag) == "Super Rope") {
      GameObject* model = GameObject::Create("Model");
      model->GetTransform()->SetParent(g->GetTransform(), false);
      model->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Lit"));
    }
    auto* c = g->AddComponent<SphereCollider>();
    c->SetIsTrigger(true);
    handler->OnTriggerEnter(*c);
    return g;
  }
  // A swing station whose hang point is 6 up and 4 ahead of the runner; the runner touches its trigger.
  BoxCollider* TouchSwingStation(float swingTime) {
    // SwingRope sits on the station while the collider handed over belongs to its child, so the
    // handler has to get from the trigger to the parent's component. With the hang point 6 up and
    // 4 ahead, the rope is sqrt(36 + 16) = sqrt(52), about 7.21 units long.
    GameObject* station = GameObject::Create("Swing");
    auto* rope = station->AddComponent<game::SwingRope>();
    hang = GameObject::Create("Hang");
    hang->GetTransform()->SetPosition(runner->GetTransform()->Position() + Vector3(0, 6, 4));
    rope->hangPoint.Reset(hang->GetTransform());
    // This is a track percent: the swing tests expect the follower to stand at 0.85 when the swing
    // ends.
    rope->landingPoint = 0.85f;
    rope->swingTime = swingTime;
    GameObject* trigger = GameObject::Create("Trigger");
    trigger->tag = "Swing Trigger";
    trigger->GetTransform()->SetParent(station->GetTransform(), false);
    auto* c = trigger->AddComponent<BoxCollider>();
    c->SetIsTrigger(true);
    handler->OnTriggerEnter(*c);
    return c;
  }
  game::CollisionHandler* handler = nullptr;
  // Null until TouchSwingStation has run, so a test may read it only after that call.
  GameObject* hang = nullptr;
};

// The same tags are touched before and after StartPlaying, so the zero counts show that the
// playing state decides, not the objects.
TEST_F(ContactTest, PickupsAreCollectedOnlyWhilePlaying) {
  Touch("Gem");
  Touch("Super Rope");
  EXPECT_EQ(ui->collectedGems, 0);
  EXPECT_EQ(YarnsCollected(), 0);

  manager->StartPlaying();
  GameObject* gem = Touch("Gem");
  EXPECT_EQ(ui->collectedGems, 1);
  EXPECT_FALSE(gem->ActiveSelf());
  Touch("Super Rope");
  EXPECT_EQ(YarnsCollected(), 1);
  EXPECT_TRUE(SoundAsked(game::SFX_Type::CollectYarn));
  // On the yarn layer and tagged as yarn: two collections from one contact.
  Touch("Super Rope", 12);
  // One yarn from the earlier touch plus two from this contact make three.
  EXPECT_EQ(YarnsCollected(), 3);
  GameObject* scissors = Touch("Scrissors");
  EXPECT_FALSE(scissors->ActiveSelf());
  EXPECT_GT(TornLimbs(), 0) << "the scissors cut a group of limbs";
  // Read after the scissors, so that the difference of one below belongs to the hat alone.
  int vibrations = Vibrations();
  Touch("Hat");
  EXPECT_EQ(TornLimbs(), 0) << "a hat restores the whole figure";
  EXPECT_EQ(Vibrations(), vibrations + 1);
}

namespace {
// A finish that counts how often the contacts engage it.
class CountingFinish : public game::FinishHandler {
 public:
  int engaged = 0;
  void OnEngage() override {
    // The base call is kept, so the finish still engages as a real one does and the counter merely
    // observes it.
    FinishHandler::OnEngage();
    ++engaged;
  }
};
}  // namespace

// The count runs 1, 1, 2, 2. A repeated "Run Finish" contact is dropped while a finish is active,
// a "Race Finish" contact engages regardless of that, and neither gets through once play has
// stopped.
TEST_F(ContactTest, FinishTriggersAreGated) {
  manager->StartPlaying();
  GameObject* finish = GameObject::Create("Finish");
  finish->tag = "Run Finish";
  auto* f = finish->AddComponent<CountingFinish>();
  auto* c = finish->AddComponent<BoxCollider>();
  c->SetIsTrigger(true);
  handler->OnTriggerEnter(*c);
  EXPECT_EQ(f->engaged, 1);
  EXPECT_TRUE(f->isActive);
  EXPECT_TRUE(gm->isFinish);
  handler->OnTriggerEnter(*c);  // a finish is already active
  EXPECT_EQ(f->engaged, 1);

  // Retagging the same object keeps the finish already engaged, so the second engagement can come
  // only from the different tag.
  finish->tag = "Race Finish";
  handler->OnTriggerEnter(*c);
  EXPECT_EQ(f->engaged, 2);
  manager->isPlaying = false;
  handler->OnTriggerEnter(*c);
  EXPECT_EQ(f->engaged, 2);
}

// The unit of height must not lengthen the flight: 12 units ahead take 12 / 12 = 1 s, whereas the
// straight distance would give sqrt(145) / 12, about 1.0035 s, which the float comparison rejects.
TEST(JumpPadTiming, TwelveUnitsASecondFromAboveTheRunner) {
  EXPECT_FLOAT_EQ(game::JumpTime(Vector3(0, 0, 0), Vector3(0, 1, 12)), 1.0f);
  EXPECT_FLOAT_EQ(game::JumpTime(Vector3(0, 0, 0), Vector3(0, 1, 6)), 0.5f);
}

// The pad's spline has a single point, 12 ahead and 1 up, which JumpTime turns into a flight of 1
// s. The test checks both halves of a launch: the body's upward speed and the follower's move to
// the pad's target percent.
TEST_F(ContactTest, AJumpPadLaunchesTheRunnerAlongTheTrack) {
  manager->StartPlaying();
  Frames(1);
  GameObject* pad = GameObject::Create("Pad");
  auto* jump = pad->AddComponent<game::JumpPad>();
  auto* arc = GameObject::Create("PadSpline")->AddComponent<SplineComputer>();
  SplinePoint landing;
  Vector3 start = runner->GetTransform()->Position();
  landing.position = start + Vector3(0, 1, 12);
  arc->SetPoints({landing});
  jump->mySpline.Reset(arc);
  jump->targetPercent = 0.8f;
  GameObject* zone = GameObject::Create("Zone");
  zone->tag = "Jump Zone";
  zone->GetTransform()->SetParent(pad->GetTransform(), false);
  auto* c = zone->AddComponent<BoxCollider>();
  c->SetIsTrigger(true);
  // Held in place along the track, so only the launch moves the percent.
  movement->PauseRunning();
  handler->OnTriggerEnter(*c);

  // A 1 s flight: vy = dy / t + |g| t / 2 from the body collider's centre.
  float dy = landing.position.y - manager->characterCollider->GetBounds().center.y;
  // With t = 1 the gravity term is 26.9 / 2 = 13.45, added to the height still to be climbed.
  EXPECT_NEAR(body->Velocity().y, dy + 26.9f / 2.0f, 0.05f);
  EXPECT_TRUE(SoundAsked(game::SFX_Type::Jump));
  Run(0.9f);
  // Percent falls as the runner advances, from 1 at the start to 0 at the finish. On this track of
  // 100 units, half a unit beyond the target is 0.005, so 0.8 becomes 0.795, and it is reached
  // before the 1 s flight is over.
  EXPECT_NEAR(follower->Percent(), 0.8 - 0.5 / 100.0, 1e-3);
}

// From 0.3, a launch of 50 units plus the margin would give 0.3 - 0.515 = -0.215, so the target is
// held at 0, the finish. From 0.9 the same launch fits and ends at 0.385.
TEST_F(RunnerTest, AForwardLaunchPastTheEndLandsAtTheFinish) {
  manager->StartPlaying();
  movement->PauseRunning();
  follower->SetPercent(0.3);
  movement->PropulsateForward(50.0f, 2.0f);
  Run(1.8f);
  EXPECT_NEAR(follower->Percent(), 0.0, 1e-4);

  // Within the track: 50 units and 1.5 more of margin.
  follower->SetPercent(0.9);
  movement->PropulsateForward(50.0f, 2.0f);
  Run(1.8f);
  EXPECT_NEAR(follower->Percent(), 0.9 - 0.5 - 0.015, 1e-3);
}

// The launch sound serves as the sign of a launch: the number of sounds asked for must not change
// when the component is gone.
TEST_F(RunnerTest, ALaunchWithoutALaunchComponentDoesNothing) {
  manager->StartPlaying();
  Destroy(runner->GetComponent<game::RunnerLauncher>());
  // The frame lets the destruction take effect before the launch looks for the component.
  Frames(1);
  // Counted after StartPlaying, so that sounds asked for by the start of the run do not enter the
  // comparison.
  int played = SoundsAsked();
  movement->PropulsateAt(Vector3(0, 1, 12), 0.5f, 1.0f);
  EXPECT_EQ(SoundsAsked(), played);
}

// Taken literally, a time of 0 would divide the height by zero. At 0.05 s the height is multiplied
// by 20 and gravity adds 26.9 * 0.05 / 2 = 0.6725, so the speed is large but finite.
TEST_F(RunnerTest, AJumpOfNoTimeStillFlies) {
  manager->StartPlaying();
  Vector3 target = runner->GetTransform()->Position() + Vector3(0, 2, 0);
  float centreY = manager->characterCollider->GetBounds().center.y;
  movement->PropulsateAt(target, 0.9f, 0.0f);
  // The shortest flight, 0.05 s, stands in for a time of 0.
  EXPECT_NEAR(body->Velocity().y, (target.y - centreY) / 0.05f + 26.9f * 0.05f / 2.0f, 1e-2f);
}

// The touch sets startedSwing, the swing camera and the rope length, while isSwinging follows from
// StartSwinging. The end has to undo the state on the movement, gravity, camera, body and animator
// together, or the resumed run would carry some of the swing with it.
TEST_F(ContactTest, ASwingCarriesTheRunnerToTheLandingPointAndEndsInNineSteps) {
  manager->StartPlaying();
  Frames(1);
  BoxCollider* c = TouchSwingStation(1.0f);
  EXPECT_TRUE(movement->startedSwing);
  EXPECT_TRUE(game::CameraMan::agent->IsOn(game::ActionCameraType::SwingCamera));
  EXPECT_NEAR(movement->swingRopeLenght, std::sqrt(52.0f), 1e-3f);
  handler->OnTriggerEnter(*c);  // a second trigger while the swing runs is ignored
  // Called by hand here, where the swing clip raises it in the test that loads the animator
  // controller.
  movement->StartSwinging();
  Run(0.6f);
  EXPECT_TRUE(movement->isSwinging);
  EXPECT_TRUE(gravity->isSwinging);
  EXPECT_FLOAT_EQ(SpeedLines(), 2.0f);

  // startedSwing is the flag waited on, so everything checked below must be restored by the frame
  // in which it clears. The limit of 120 frames is 2 s, ample for what is left of a 1 s swing.
  ASSERT_TRUE(rt().RunUntil([&] { return !movement->startedSwing; }, 120));
  // The run resumes in the step that ends the swing.
  EXPECT_NEAR(follower->Percent(), 0.85, 3e-3);
  EXPECT_FALSE(manager->pauseRunning);
  EXPECT_FALSE(game::CameraMan::agent->IsOn(game::ActionCameraType::SwingCamera));
  EXPECT_FALSE(movement->isSwinging);
  EXPECT_FALSE(gravity->isSwinging);
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_FALSE(movement->startedSwing);
  EXPECT_FLOAT_EQ(SpeedLines(), 0.0f);
  EXPECT_TRUE(animator->isRolling);
  EXPECT_FALSE(animator->createdRope);
}

// Adds what a thrown rope needs: a pool of three rope splines to draw into and the right forearm
// that unwinds into one of them.
class SwingRopeTest : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    pool = GameObject::Create("Pools")->AddComponent<game::PoolManager>();
    // A spline counts as free by its tag, which the template supplies; the case without a free
    // spline takes that tag away.
    for (int i = 0; i < 3; ++i) pool->splines.emplace_back(InstantiateTemplate("templates/rope_spline.json"));
    // Kept as a plain pointer, so it still reaches the forearm after a test has cleared the
    // figure's own slot.
    forearm = figure->stringParts[game::Slot::rightForearm];
  }
  // The centre of one ring of the swing rope's tube (six vertices and the seam's repeat per ring).
  static Vector3 RingCentre(const Mesh& m, int ring) {
    Vector3 sum(0.0f);
    // The seventh vertex of a ring is skipped, since counting the seam's point twice would pull
    // the average off the centre. Ring 74, for example, is averaged over vertices 518 to 523.
    for (int j = 0; j < 6; ++j) sum += m.vertices[static_cast<size_t>(ring * 7 + j)];
    return sum / 6.0f;
  }
  game::PoolManager* pool = nullptr;
  game::StringPart* forearm = nullptr;
};

// Follows one rope through its whole life: the throw takes a free spline, the forearm's health
// drains into the drawn tube, the swing hangs from it, and the release leaves the mesh standing.
TEST_F(SwingRopeTest, TheSwingClipThrowsTheForearmAsARopeLeftHangingAtTheSwingsEnd) {
  // With the controller loaded, the clip's own events drive the throw and the swing, so this test
  // calls neither ThrowSwingRope nor StartSwinging.
  animator->myAnimator->controller = AssetCache::Load<AnimatorController>("animation/runner.controller.json");
  manager->StartPlaying();
  Frames(1);
  TouchSwingStation(1.0f);
  // The swing clip raises the throw, then the swing itself.
  ASSERT_TRUE(rt().RunUntil([&] { return forearm->isSwingRope; }, 60));
  EXPECT_TRUE(animator->createdRope);
  EXPECT_TRUE(SoundAsked(game::SFX_Type::RopeThrow));
  game::StringEmitter* emitter = forearm->stringEmitter;
  ASSERT_TRUE(emitter->stringEffect) << "a free rope spline was taken for the rope";
  game::RopeRenderer* tube = emitter->RopeRenderer;
  ASSERT_TRUE(tube);

  // Each physics step redraws the rope while the forearm unwinds into it over 0.8 s.
  std::vector<Vector3> last;
  int redrawn = 0;
  float health = forearm->fillMultiplier;
  // Twelve samples 0.05 s apart cover 0.6 s, which stays inside the 0.8 s unwinding, so the health
  // must drop strictly at every sample.
  for (int frame = 0; frame < 12; ++frame) {
    Frames(3);  // 0.05 s: at least two physics steps
    ASSERT_TRUE(tube->targetMesh && !tube->targetMesh->vertices.empty());
    // The first sample counts as well, because last starts empty and the mesh has just been
    // asserted not to be.
    redrawn += tube->targetMesh->vertices != last;
    last = tube->targetMesh->vertices;
    EXPECT_LT(forearm->fillMultiplier, health);
    EXPECT_EQ(forearm->FillAmount(), forearm->fillMultiplier) << "the drawn fill follows the health";
    health = forearm->fillMultiplier;
  }
  EXPECT_EQ(redrawn, 12);
  // About 0.2 s of unwinding is left, and 30 frames allow 0.5 s for it. The health has to reach
  // exactly 0, not merely come close.
  ASSERT_TRUE(rt().RunUntil([&] { return forearm->fillMultiplier == 0.0f; }, 30));
  EXPECT_TRUE(forearm->isDismounted) << "the whole forearm went into the rope";
  Frames(2);
  EXPECT_TRUE(emitter->reachedTarget);
  const Mesh& drawn = *tube->targetMesh;
  EXPECT_NEAR(Vec3::Distance(RingCentre(drawn, 74), hang->GetTransform()->Position()), 0.0f, 1e-3f)
      << "the rope runs from the hand to the hang point";
  EXPECT_TRUE(movement->isSwinging);

  ASSERT_TRUE(rt().RunUntil([&] { return !movement->startedSwing; }, 120));
  EXPECT_FALSE(forearm->isSwingRope);
  EXPECT_FALSE(emitter->isSwingRope);
  // A copy of the vertices at the release, so a later redraw of the mesh cannot change what it is
  // compared with.
  std::vector<Vector3> hanging = tube->targetMesh->vertices;
  Run(0.5f);
  EXPECT_EQ(tube->targetMesh->vertices, hanging) << "the released rope stays where it was last drawn";
  EXPECT_TRUE(emitter->stringEffect && emitter->iHaveRope);
}

// The forearm's emitter can hold a rope for two reasons, a tear or a throw. A swing may draw only
// into a thrown one, otherwise it would stretch the torn trail up to the hang point.
TEST_F(SwingRopeTest, ASwingWithoutAThrownRopeLeavesTheForearmsTrailAlone) {
  // The forearm is trailing rope from an earlier tear when a swing begins without the throw.
  game::StringEmitter* emitter = forearm->stringEmitter;
  // Takes a spline from the pool as a tear would, which also gives the emitter the RopeRenderer
  // used below.
  emitter->stringEffect.Reset(emitter->GetNewStringEffect());
  ASSERT_TRUE(emitter->RopeRenderer);
  engine::NativeArray<Vector3> points(2, engine::Allocator::TempJob);
  engine::NativeArray<Vector4> colours(2, engine::Allocator::TempJob);
  points[1] = Vector3(0, 0, 2);
  emitter->RopeRenderer->UpdateMesh(points, colours);
  std::vector<Vector3> trail = emitter->RopeRenderer->targetMesh->vertices;
  // Without this check, two empty meshes would compare equal at the end and prove nothing.
  ASSERT_FALSE(trail.empty());

  manager->StartPlaying();
  TouchSwingStation(0.5f);
  // The swing starts with no ThrowSwingRope before it, which is the condition under test.
  movement->StartSwinging();
  ASSERT_TRUE(rt().RunUntil([&] { return !movement->startedSwing; }, 120));
  EXPECT_EQ(emitter->RopeRenderer->targetMesh->vertices, trail);
}

// A reset has to undo the throw's flags on both the forearm and its emitter, and also stop the
// unwinding that is still under way.
TEST_F(SwingRopeTest, AResetDuringTheThrowGivesTheForearmBack) {
  manager->StartPlaying();
  TouchSwingStation(1.0f);
  animator->ThrowSwingRope();
  // A quarter of the 0.8 s unwinding; the assertion below makes sure the reset really interrupts
  // it.
  Run(0.2f);
  ASSERT_LT(forearm->fillMultiplier, 1.0f);
  manager->ResetMy();
  // Time passes after the reset because an unwinding left running would pull the restored health
  // down again.
  Run(0.5f);
  EXPECT_FALSE(forearm->isSwingRope) << "it would never trail again";
  EXPECT_FALSE(forearm->stringEmitter->isSwingRope);
  EXPECT_FLOAT_EQ(forearm->fillMultiplier, 1.0f) << "the unwinding stopped with the reset";
  EXPECT_FLOAT_EQ(forearm->FillAmount(), 1.0f);
}

// The piece taken away in each run of the parameterised test. The values index the name table in
// MissingPiece, so the two must keep the same order.
enum class Missing { FreeRopeSpline, Forearm, Figure };

class SwingWithoutRopeTest : public SwingRopeTest, public testing::WithParamInterface<Missing> {};

// The rope is only decoration to the swing: with any one of its pieces missing, the runner must
// still land at 0.85 and no pooled spline may be drawn into.
TEST_P(SwingWithoutRopeTest, TheSwingGoesOnWithNoRopeDrawn) {
  if (GetParam() == Missing::FreeRopeSpline)
    for (auto& spline : pool->splines) spline->tag = "Untagged";
  if (GetParam() == Missing::Forearm) figure->stringParts[game::Slot::rightForearm].Reset();
  // Clears the manager's reference and not the figure itself, so the forearm can still be examined
  // at the end.
  if (GetParam() == Missing::Figure) manager->StringCharacter.Reset();
  manager->StartPlaying();
  TouchSwingStation(0.5f);
  animator->ThrowSwingRope();
  // The flag records that the throw was made, not that a rope came of it, so it is set in all
  // three cases.
  EXPECT_TRUE(animator->createdRope);
  movement->StartSwinging();
  ASSERT_TRUE(rt().RunUntil([&] { return !movement->startedSwing; }, 120));
  EXPECT_NEAR(follower->Percent(), 0.85, 3e-3);
  for (auto& spline : pool->splines) {
    // A renderer that never got a mesh and one whose mesh is empty both count as not drawn into.
    const auto& mesh = spline->GetComponent<game::RopeRenderer>()->targetMesh;
    EXPECT_TRUE(!mesh || mesh->vertices.empty()) << spline->name << " was drawn into";
  }
  EXPECT_FALSE(forearm->isSwingRope);
}

const char* MissingPiece(Missing m) {
  // Listed in the order of the enum. The names also become part of the test names, where
  // GoogleTest accepts only letters, digits and underscores.
  static const char* const names[] = {"NoFreeRopeSpline", "NoForearm", "NoFigure"};
  return names[static_cast<int>(m)];
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the enum's namespace;
// failures then show a name instead of raw bytes.
void PrintTo(Missing m, std::ostream* os) {
  *os << MissingPiece(m);
}
std::string MissingName(const testing::TestParamInfo<Missing>& info) {
  return MissingPiece(info.param);
}

INSTANTIATE_TEST_SUITE_P(Missing, SwingWithoutRopeTest,
                         testing::Values(Missing::FreeRopeSpline, Missing::Forearm, Missing::Figure),
                         MissingName);

// The swing state is set by hand so that CheckForWalls is tested alone. With the hang point a full
// rope length of 5 overhead, the limit is 13; with it level with the runner and 5 ahead, the limit
// is back at 3, so the widening depends on height and not on distance.
TEST_F(RunnerTest, HangingBoundsWidenBelowTheHangPoint) {
  GameObject* hang = GameObject::Create("Hang");
  movement->hangPoint.Reset(hang->GetTransform());
  movement->isSwinging = true;
  movement->swingRopeLenght = 5.0f;
  hang->GetTransform()->SetPosition(runner->GetTransform()->Position() + Vector3(0, 5, 0));
  movement->CheckForWalls();
  EXPECT_FLOAT_EQ(movement->maxX, 13.0f);
  EXPECT_FLOAT_EQ(movement->minX, -13.0f);
  hang->GetTransform()->SetPosition(runner->GetTransform()->Position() + Vector3(0, 0, 5));
  movement->CheckForWalls();
  EXPECT_FLOAT_EQ(movement->maxX, 3.0f);
}

// Breaking the wall clears its tag and disables its collider. The second contact is handed over
// directly despite the disabled collider, so the handler itself has to refuse it.
TEST_F(ContactTest, ABrickWallBreaksOnceAndShrinksTheFigure) {
  manager->StartPlaying();
  GameObject* wall = GameObject::Create("Wall");
  wall->tag = "BrickWall";
  auto* wallCollider = wall->AddComponent<BoxCollider>();
  wallCollider->SetIsTrigger(true);
  auto* cluster = wall->AddComponent<game::BrickCluster>();
  std::vector<Rigidbody*> bricks;
  for (float z : {1.0f, 3.0f}) {
    GameObject* brick = GameObject::Create("Brick");
    brick->GetTransform()->SetPosition(runner->GetTransform()->Position() + Vector3(0, 0, z));
    brick->AddComponent<BoxCollider>();
    auto* rb = brick->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the bricks hold their place until the wall breaks; the
    // contact must then release them, or the impulse would not move them.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    cluster->bodies.emplace_back(rb);
    bricks.push_back(rb);
  }
  Frames(1);
  // A known starting value, so that the 0.75 below is exactly the cost of one wall.
  figure->scaleTarget = 1.0f;
  handler->OnTriggerEnter(*wallCollider);
  EXPECT_EQ(wall->tag, "Untagged");
  EXPECT_FALSE(wallCollider->Enabled());
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.75f) << "the wall costs a quarter of growth";
  EXPECT_TRUE(SoundAsked(game::SFX_Type::WallBreak));
  for (auto* rb : bricks) EXPECT_FALSE(rb->IsKinematic());
  Frames(1);
  // Nearer bricks fly harder (unit mass: impulse = speed; the step's contacts nudge it a little).
  EXPECT_NEAR(bricks[0]->Velocity().z, 2.4f, 0.05f);
  // Both speeds fit 2.4 divided by the distance: 2.4 / 1 = 2.4 and 2.4 / 3 = 0.8.
  EXPECT_NEAR(bricks[1]->Velocity().z, 0.8f, 0.05f);
  handler->OnTriggerEnter(*wallCollider);
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.75f) << "a broken wall costs nothing more";
  // A brick exactly at the runner has distance 0, where a plain division would give infinity.
  EXPECT_TRUE(std::isfinite(game::BrickImpulse(0.0f)));
}

// The reward sets the score sequence and whether the gem blast appears, while the hammers paid are
// 25 in both cases.
TEST_F(ContactTest, ABonusBoxWinsTheLevelAndPaysHammers) {
  fx->gemBlast = "templates/fx/gem_blast.json";
  struct Case {
    int reward;
    bool gemBlast;  // only the box of 100
  };
  for (Case c : {Case{100, true}, Case{250, false}}) {
    SCOPED_TRACE(c.reward);
    // The previous case ended the level and emptied the figure's health, so the state is put back
    // here, or the second box would be ignored.
    gm->isGameOver = false;
    ui->SetScreen(game::ScreenType::Gameplay, false, false);
    figure->health = 1.0f;
    manager->StartPlaying();
    GameObject* boxObject = GameObject::Create("Box");
    boxObject->tag = "Bonus Box";
    auto* box = boxObject->AddComponent<game::BonusBox>();
    box->myReward = c.reward;
    Collision hit;
    hit.gameObject = boxObject;
    int vibrations = Vibrations();
    // The hammer count carries over from one case to the next, so the payment is measured as a
    // difference.
    int hammers = game::CurrencyManager::HammerCount();
    handler->OnCollisionEnter(hit);
    EXPECT_FALSE(manager->isPlaying);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_EQ(ui->lastScoreSequence, c.reward);
    EXPECT_EQ(ui->collectedHammers, 25);
    EXPECT_EQ(game::CurrencyManager::HammerCount(), hammers + 25);
    EXPECT_EQ(figure->health, 0.0f);
    EXPECT_EQ(Vibrations(), vibrations + 1);
    // The wrong-colour burst of 100 particles, the chest's hammers and, for 100, the gem blast
    // at the runner.
    EXPECT_EQ(fx->wrongCollectedPool.back()->GetComponent<ParticleSystem>()->maxParticles, 100);
    EXPECT_TRUE(fx->hammerfx[1]->IsPlaying());
    GameObject* blast = GameObject::Find("GemBlast");
    EXPECT_EQ(blast != nullptr, c.gemBlast);
    if (blast) {
      EXPECT_NEAR(glm::distance(blast->GetTransform()->Position(), runner->GetTransform()->Position()), 0.0f,
                  1e-4f);
      // Removed at once, so the later search by name finds a blast only if the second contact made
      // a new one.
      DestroyImmediate(blast);
    }
    // The win screen follows two seconds later.
    Run(1.9f);
    EXPECT_NE(ui->screenController->currentScreen, game::ScreenType::Win);
    Run(0.2f);
    EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Win);

    // A level that has ended ignores the box.
    manager->isPlaying = true;
    // The playing flag has just been forced back on, so it is the game-over state that must stop a
    // second payment.
    handler->OnCollisionEnter(hit);
    EXPECT_EQ(game::CurrencyManager::HammerCount(), hammers + 25);
    EXPECT_EQ(GameObject::Find("GemBlast"), nullptr);
  }
}

// A final chest shows no text, a score box turns its reward into 100 whatever it was, and an
// ordinary box shows its reward. UpdateText instead replaces the reward with one taken from the
// stored SCORE_LVL, where 4 gives 203.
TEST_F(RunnerTest, BonusBoxTexts) {
  struct Case {
    bool finalChest, addScore;
    int reward;
    const char* text;
    int rewardAfter;
  };
  for (Case c : {Case{false, false, 250, "+250 <sprite=0>", 250}, Case{false, true, 250, "x100", 100},
                 Case{true, false, 250, "", 250}}) {
    GameObject* g = GameObject::Create("Box");
    auto* box = g->AddComponent<game::BonusBox>();
    box->isFinalChest = c.finalChest;
    box->shouldAddScore = c.addScore;
    box->myReward = c.reward;
    GameObject* label = GameObject::Create("Label");
    label->GetTransform()->SetParent(g->GetTransform(), false);
    auto* text = label->AddComponent<WorldText>();
    // The text is filled in during this frame. myText was not assigned, so the box has to find the
    // label among its children, which is why the label is attached first.
    Frames(1);
    EXPECT_EQ(text->text, c.text);
    EXPECT_EQ(box->myReward, c.rewardAfter);
  }
  GameObject* g = GameObject::Create("Lane box");
  auto* box = g->AddComponent<game::BonusBox>();
  box->myText.Reset(GameObject::Create("Label")->AddComponent<WorldText>());
  PlayerPrefs::SetInt("SCORE_LVL", 4);
  box->UpdateText();
  EXPECT_EQ(box->myReward, 203);
  EXPECT_EQ(box->myText->text, "+203 <sprite=0>");
}

// From x = 0.8, B is 0.2 away and A is 1.8 away, so B's event runs. The final contact goes through
// OnTriggerEnter, which picks a side by the same rule and then switches the gate off if
// shouldDisable is set.
TEST_F(RunnerTest, AGateRunsTheEventOfTheNearerPoint) {
  GameObject* g = GameObject::Create("Gate");
  auto* gate = g->AddComponent<game::GateScript>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->GetTransform()->SetPosition(Vector3(-1, 0, 0));
  b->GetTransform()->SetPosition(Vector3(1, 0, 0));
  gate->pointA.Reset(a->GetTransform());
  gate->pointB.Reset(b->GetTransform());
  int ranA = 0, ranB = 0;
  gate->eventA.AddListener([&] { ++ranA; });
  gate->eventB.AddListener([&] { ++ranB; });
  gate->ConsumeGate(Vector3(0.8f, 0, 0));
  EXPECT_EQ(ranB, 1);
  gate->ConsumeGate(Vector3(0, 0, 0));  // a tie runs A
  EXPECT_EQ(ranA, 1);
  gate->shouldDisable = true;
  gate->OnTriggerEnter(*manager->characterCollider);
  EXPECT_FALSE(g->ActiveSelf());
  EXPECT_EQ(ranA, 2);
}

// Touching the portal merely marks it as passed and disables its trigger. The end of the
// transition waits for distance, is announced once, and hides the portal.
TEST_F(RunnerTest, APortalSwitchesTheThemeOnceThePlayerIsTwoUnitsPast) {
  auto* themes = GameObject::Create("Themes")->AddComponent<game::ThemeManager>();
  themes->currentPortalTheme = 0;
  GameObject* g = GameObject::Create("Portal");
  auto* portal = g->AddComponent<game::PortalBehaivour>();
  auto* trigger = g->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  portal->myInTrigger.Reset(trigger);
  Frames(1);
  EXPECT_FALSE(g->ActiveSelf());  // hidden until the level shows it
  // The portal hid itself in its first frame, so it must be shown again before it can be used.
  g->SetActive(true);
  g->GetTransform()->SetPosition(runner->GetTransform()->Position());
  int ended = 0;
  portal->onTransitionEnd.AddListener([&] { ++ended; });
  portal->OnTriggerEnter(*manager->characterCollider);
  EXPECT_TRUE(portal->passedThrough);
  EXPECT_FALSE(trigger->Enabled());
  Run(0.2f);
  EXPECT_EQ(ended, 0);  // still within 2 units
  // The portal is moved back instead of the runner forward; 2.5 units is just over the limit of 2.
  g->GetTransform()->SetPosition(runner->GetTransform()->Position() - Vector3(0, 0, 2.5f));
  Run(0.1f);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(g->ActiveSelf());
  g->SetActive(true);
  // Even when shown and touched again, a portal already passed must not announce its end a second
  // time.
  portal->OnTriggerEnter(*manager->characterCollider);
  Run(0.1f);
  EXPECT_EQ(ended, 1);
}

// Children are matched by position: the first slot belongs to myTypeA and the second to myTypeB,
// and within a slot the type picks the model, Red being index 1. None hides the models but leaves
// the slot itself active.
TEST_F(RunnerTest, PillPickupsShowTheirModels) {
  GameObject* g = GameObject::Create("Pill");
  auto* pill = g->AddComponent<game::CollectablePills>();
  pill->myTypeA = game::PillType::None;
  pill->myTypeB = game::PillType::Red;
  std::vector<GameObject*> models[2];
  for (int slot = 0; slot < 2; ++slot) {
    GameObject* s = GameObject::Create("Slot");
    s->GetTransform()->SetParent(g->GetTransform(), false);
    for (int m = 0; m < 3; ++m) {
      GameObject* model = GameObject::Create("Model");
      model->GetTransform()->SetParent(s->GetTransform(), false);
      models[slot].push_back(model);
    }
  }
  Frames(1);
  // The pickup as a whole is hidden too, so the checks below read each object's own active flag,
  // which an inactive parent does not change.
  EXPECT_FALSE(g->ActiveSelf());
  EXPECT_TRUE(g->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  for (auto* m : models[0]) EXPECT_FALSE(m->ActiveSelf());
  EXPECT_TRUE(g->GetTransform()->GetChild(1)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(models[1][0]->ActiveSelf());
  EXPECT_TRUE(models[1][1]->ActiveSelf());
  EXPECT_FALSE(models[1][2]->ActiveSelf());
}

// Consuming the pickup and paying for it are separate steps: the touch hides it whatever happens,
// but the skin is granted only after a video has been shown to its end.
TEST_F(ContactTest, ARewardedSkinPickupIsConsumedAndRewardsOnlyAWatchedVideo) {
  manager->StartPlaying();
  GameObject* pickup = GameObject::Create("RV_Skin");
  pickup->tag = "RV_Skin";
  pickup->AddComponent<game::CostumePuppet>()->my_skin_id = 7;
  auto* c = pickup->AddComponent<SphereCollider>();
  c->SetIsTrigger(true);
  auto useVideos = [](AdsMode mode) {
    ServiceConfig config;
    config.ads = mode;
    config.rewardedVideoSeconds = 0.2f;
    Services::Configure(config);
    // Initialised again after each change of configuration, so that the ads manager works with the
    // services just set.
    game::Ads_Manager::Initialize();
  };
  useVideos(AdsMode::Unavailable);
  handler->OnTriggerEnter(*c);
  Frames(30);
  EXPECT_FALSE(pickup->ActiveSelf()) << "consumed at the touch";
  EXPECT_FALSE(gm->collectedSkin);

  // The purpose is spent for the level even without a video; the next level offers it again.
  game::Ads_Manager::ResetLevelGuards();
  useVideos(AdsMode::Available);
  pickup->SetActive(true);
  handler->OnTriggerEnter(*c);
  // Two frames are about 0.03 s, well within the 0.2 s video; the 30 frames that follow run past
  // its end.
  Frames(2);
  EXPECT_FALSE(gm->collectedSkin) << "paid only when the video closes";
  Frames(30);
  EXPECT_TRUE(gm->collectedSkin);
  // The skin id 7 is part of the stored keys, and the granted skin also becomes the selected one.
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_7", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_7_D", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 7);
  EXPECT_EQ(game::Ads_Manager::lastRequested, game::REWARD_TYPE::OnLevelSkin);
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

// The two barrels take different times, 1 s for A and 0.5 s for B. After 0.6 s B has arrived at
// 0.7 while A is still on its way, and after 1.1 s A has reached 0.6 as well.
TEST_F(RunnerTest, BarrelsArePlacedOnTheTrackAndRollToTheirSpots) {
  GameObject* g = GameObject::Create("Barrels");
  auto* barrels = g->AddComponent<game::BarrelScript>();
  auto* a = GameObject::Create("A")->AddComponent<SplineFollower>();
  auto* b = GameObject::Create("B")->AddComponent<SplineFollower>();
  // The followers must not advance on their own, or their percents would no longer show the
  // rolling alone.
  a->follow = b->follow = false;
  barrels->barrelA.Reset(a);
  barrels->barrelB.Reset(b);
  barrels->trigger.Reset(GameObject::Create("Trigger"));
  barrels->UpdateBarrelsSettings(0.2f, 0.3f, 1.0f, 0.5f, 0.6f, 0.7f, 0.25f, track);
  EXPECT_NEAR(a->Percent(), 0.2, 1e-6);
  EXPECT_NEAR(b->Percent(), 0.3, 1e-6);
  // The trigger stands at percent 1 - 0.25 (z = 25 on this track).
  EXPECT_NEAR(barrels->trigger->GetTransform()->Position().z, 25.0f, 1e-3f);
  // Percent 0.6 lies at z = 100 * (1 - 0.6) = 40, since percent counts down towards the finish.
  EXPECT_NEAR(barrels->targetAP.z, 40.0f, 1e-3f);
  barrels->StartRolling();
  Run(0.6f);
  EXPECT_NEAR(b->Percent(), 0.7, 1e-3);
  EXPECT_LT(a->Percent(), 0.6);
  Run(0.5f);
  EXPECT_NEAR(a->Percent(), 0.6, 1e-3);
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

// An invincible runner knocks an obstacle ahead of itself and up: 15 units of impulse along the
// track's up and 30 along the way the runner runs, both taken where the runner is, whichever way
// the track is laid (a piece of mass 1 leaves with that velocity).
TEST_F(RunnerTest, AnObstacleTouchedByAnInvincibleRunnerIsThrownAheadAndUpAlongTheTrack) {
  GameObject* levelObject = GameObject::Create("Level");
  // The object stays inactive while it is set up, so the level manager comes to life with spawning
  // already off and its follower assigned.
  levelObject->SetActive(false);
  auto* levels = levelObject->AddComponent<game::LevelManager>();
  levels->shouldSpawnLevel = false;
  levels->_splineFollower.Reset(follower);
  levelObject->SetActive(true);

  struct Case {
    const char* name;
    Vector3 finish, start;  // the track's ends: percent 0 and percent 1
    Vector3 ahead;          // the way the runner runs there
  };
  const float rise = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {"along z", {0, 0, 100}, {0, 0, 0}, {0, 0, 1}},
      {"along x", {100, 0, 0}, {0, 0, 0}, {1, 0, 0}},
      {"uphill at 45 degrees", {0, 60, 60}, {0, 0, 0}, {0, rise, rise}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplinePoint a, b;
    a.position = c.finish;
    b.position = c.start;
    track->SetPoints({a, b});
    track->RebuildImmediate();
    PlaceAt(0.5);
    manager->StartPlaying();
    body->SetIsKinematic(true);  // held on the track: only the ground slab along z would carry it
    manager->isInvincible = true;
    // The track has just been given new ends, so the follower has to be brought up to date before
    // its directions are used.
    follower->Rebuild();

    GameObject* obstacle = GameObject::Create("Obstacle");
    obstacle->tag = "Obstacle";
    auto* data = obstacle->AddComponent<game::ObstacleData>();
    data->myRoot.Reset(obstacle);
    auto* trigger = obstacle->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    GameObject* piece = GameObject::Create("Piece");
    piece->tag = "Obstacle";
    piece->GetTransform()->SetParent(obstacle->GetTransform(), false);
    data->myFilters.emplace_back(piece->AddComponent<MeshFilter>());
    const int torn = TornLimbs();

    // This contact goes to one of the figure's health listeners, which is where an obstacle would
    // normally tear a limb.
    static_cast<Behaviour*>(figure->myHealthListners[0].Get())->OnTriggerEnter(*trigger);
    // The test gave the piece no Rigidbody, so finding one shows that the touch added it.
    auto* thrown = piece->GetComponent<Rigidbody>();
    ASSERT_NE(thrown, nullptr);
    // Up is square to the track: along a slope it leans back against the run.
    Vector3 up = glm::normalize(Vector3(0, 1, 0) - c.ahead * glm::dot(Vector3(0, 1, 0), c.ahead));
    // On the slope, ahead is (0, 0.707, 0.707) and up is (0, 0.707, -0.707), which gives about (0,
    // 31.8, 10.6). A throw along the world's axes would miss this.
    Vector3 expected = 15.0f * up + 30.0f * c.ahead;
    EXPECT_NEAR(glm::distance(thrown->Velocity(), expected), 0.0f, 1e-3f)
        << thrown->Velocity().x << " " << thrown->Velocity().y << " " << thrown->Velocity().z;
    Vector3 spin = thrown->AngularVelocity();
    // The spin is not a fixed value, so the test checks its bounds: at most 10 on each axis, and
    // not zero.
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(spin[i]), 10.0f);
    EXPECT_GT(glm::length(spin), 0.0f);
    EXPECT_EQ(TornLimbs(), torn) << "the runner is unhurt";

    // It flies ahead of the runner and rises, punched to twice its size on the way.
    Vector3 from = piece->GetTransform()->Position();
    Run(0.1f);
    EXPECT_NEAR(piece->GetTransform()->LocalScale().x, 2.0f, 0.2f);
    Vector3 moved = piece->GetTransform()->Position() - from;
    // At 30 units a second the piece covers about 3 units in 0.1 s, so 2 leaves room for the
    // simulation's steps.
    EXPECT_GT(glm::dot(moved, c.ahead), 2.0f);
    EXPECT_GT(glm::dot(moved, up), 0.5f);
    Run(0.2f);
    EXPECT_NEAR(piece->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
    manager->ResetMy();
  }
}

}  // namespace
}  // namespace runner_test
