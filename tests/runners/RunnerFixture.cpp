/*
 * Builds the small world the runner tests play in and offers helpers that place things and count
 * results. Set-up goes from component registration through managers, effects and sound to the
 * track, its follower and the runner, since later pieces are handed pointers to earlier ones. The
 * runner hangs under a mount under the follower, so the spline carries it along while its own
 * local position is its offset on the road. The last steps place it, run one frame and record the
 * growth target from which YarnsCollected counts.
 */
#include "tests/runners/RunnerFixture.h"

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Services.h"
#include "rope/StringPart.h"

#include "app/Registry.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Project.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "rope/StringCharacter.h"
#include "runners/PowerUpsController.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

using namespace engine;

namespace runner_test {

// The size goes on the collider and not on the transform, so children parented to the box are not
// stretched. The box is solid until a caller makes it a trigger. Physics is not synced here: a
// caller that queries at once needs Physics::SyncTransforms first, as AddWalls does.
GameObject* RunnerTest::MakeBox(const char* name, const Vector3& position, const Vector3& size,
                                const char* layer) {
  GameObject* g = GameObject::Create(name);
  g->layer = LayerMask::NameToLayer(layer);
  g->GetTransform()->SetPosition(position);
  g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

void RunnerTest::SetUp() {
  EngineTest::SetUp();
  app::RegisterAllComponents();
  // A static that outlives one test's world, so it is cleared here and again in TearDown.
  game::AnalitycsManager::abTestValue = 0;
  input::SetScreenSize(540, 960);

  gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
  gm->canStartPlaying = true;
  GameObject* uiRoot = GameObject::Create("UI");
  auto* screens = uiRoot->AddComponent<game::UIScreenController>();
  ui = uiRoot->AddComponent<game::UIManager>();
  ui->screenController.Reset(screens);
  GameObject* cams = GameObject::Create("Cameras");
  auto* cameraMan = cams->AddComponent<game::CameraMan>();
  // One switchable camera object per action camera kind.
  for (int i = 0; i < 10; ++i) {
    GameObject* c = GameObject::Create("ActionCamera" + std::to_string(i));
    c->SetActive(false);
    cameraMan->cameras.emplace_back(c);
  }
  cams->AddComponent<game::CameraMovement>();
  GameObject::Create("Dispatcher")->AddComponent<game::GlobalUpdateManager>();

  // The effects manager with the two effects the run switches: speed lines and wheelie smoke.
  fx = GameObject::Create("FX")->AddComponent<game::FXManager>();
  GameObject* lines = GameObject::Create("SpeedLines");
  fx->speedLines.Reset(lines->AddComponent<ParticleSystem>());
  GameObject* smoke = GameObject::Create("WheelieSmoke");
  smoke->SetActive(false);
  fx->wheelieSmoke.Reset(smoke);
  for (int i = 0; i < 2; ++i) {
    GameObject* wrong = GameObject::Create("WrongColour");
    wrong->AddComponent<ParticleSystem>();
    wrong->SetActive(false);
    fx->wrongCollectedPool.emplace_back(wrong);
    fx->hammerfx.emplace_back(GameObject::Create("Hammers")->AddComponent<ParticleSystem>());
  }
  // Capture starts before the audio controller exists, so that no line it logs is missed.
  sounds_ = std::make_unique<LogCapture>();
  GameObject* audio = GameObject::Create("Audio");
  // Held inactive until the pool has its source, so that the controller does not start with an
  // empty pool.
  audio->SetActive(false);
  auto* source = audio->AddComponent<AudioSource>();
  audio->AddComponent<game::AudioController>()->audioSourcesPool.emplace_back(source);
  audio->SetActive(true);
  for (int i = 0; i < 4; ++i) {
    GameObject* burst = GameObject::Create("ChangedColour");
    burst->SetActive(false);
    fx->changedColorPool.emplace_back(burst);
  }

  // The track runs from percent 0 at z = 100 back to percent 1 at z = 0: runners move toward +z.
  GameObject* trackObject = GameObject::Create("Track");
  track = trackObject->AddComponent<SplineComputer>();
  track->SetType(SplineType::Linear);
  SplinePoint a, b;
  a.position = Vector3(0, 0, 100);
  b.position = Vector3(0, 0, 0);
  track->SetPoints({a, b});
  track->RebuildImmediate();
  // The slab is 0.5 high and centred at -0.25, so its top lies at y = 0, level with the track. It
  // spans x -3 to 3 and z 0 to 100.
  MakeBox("Ground", Vector3(0, -0.25f, 50), Vector3(6, 0.5f, 100), "Ground");

  GameObject* followerObject = GameObject::Create("PlayerFollower");
  follower = followerObject->AddComponent<SplineFollower>();
  follower->spline.Reset(track);
  follower->direction = SplineDirection::Backward;
  follower->updateMethod = SplineUpdateMethod::FixedUpdate;
  // Standing still, so the frame run at the end of set-up does not carry the runner along.
  follower->followSpeed = 0.0f;
  // Facing the way it runs.
  follower->rotationOffset = Vector3(0, 180, 0);
  GameObject* shadow = GameObject::Create("Shadow");
  // Parented before the mount, which makes the mount the follower's second child; swapping the two
  // would change the child indexes.
  shadow->GetTransform()->SetParent(followerObject->GetTransform(), false);
  GameObject* mount = GameObject::Create("Mount");
  mount->GetTransform()->SetParent(followerObject->GetTransform(), false);

  runner = GameObject::Create("Player");
  runner->tag = "Player";
  runner->GetTransform()->SetParent(mount->GetTransform(), false);
  runner->GetTransform()->SetLocalEulerAngles(Vector3(0, 180, 0));
  body = runner->AddComponent<Rigidbody>();
  // Kinematic, so gravity does not pull the runner off its mount before a test starts it.
  body->SetIsKinematic(true);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* capsule = runner->AddComponent<CapsuleCollider>();
  capsule->SetCenter(Vector3(0, 1, 0));
  auto* groundBox = runner->AddComponent<BoxCollider>();
  groundBox->SetSize(Vector3(0.5f, 0.2f, 0.5f));
  auto* yarnBall = runner->AddComponent<SphereCollider>();
  runner->AddComponent<game::RunnerLauncher>();
  manager = runner->AddComponent<game::CharacterManager>();
  movement = runner->AddComponent<game::CharacterMovement>();
  gravity = runner->AddComponent<game::CharacterGravity>();
  runner->AddComponent<Animator>();
  animator = runner->AddComponent<game::CharacterAnimator>();
  powerUps = runner->AddComponent<game::PowerUpsController>();
  // The real rope figure, whole: a figure without limbs would have no health and die at once.
  GameObject* figureObject = InstantiateTemplate("templates/figure.json", runner->GetTransform());
  figure = figureObject->GetComponent<game::StringCharacter>();
  fakeGround = GameObject::Create("FakeGround");
  fakeGround->GetTransform()->SetParent(runner->GetTransform(), false);

  // Wired by hand once the components exist and before the first frame runs, so that no update
  // meets an empty reference.
  manager->CharacterMovement.Reset(movement);
  manager->CharacterAnimator.Reset(animator);
  manager->StringCharacter.Reset(figure);
  manager->PowerUpsController.Reset(powerUps);
  manager->characterCollider.Reset(capsule);
  manager->groundCollider.Reset(groundBox);
  manager->bigYarnCollider.Reset(yarnBall);
  manager->myRigidbody.Reset(body);
  movement->follower.Reset(follower);
  movement->fakeGround.Reset(fakeGround);
  gravity->follower.Reset(follower);
  gravity->fakeGround.Reset(fakeGround);
  gm->characterManager.Reset(manager);

  // Percent 1 is z = 0 on a track of 100, so 0.991 is z = 0.9: just past the start, with nearly
  // the whole track ahead.
  PlaceAt(0.991);
  Frames(1);
  yarnBase_ = figure->scaleTarget;
}

void RunnerTest::TearDown() {
  sounds_.reset();
  game::AnalitycsManager::abTestValue = 0;
  EngineTest::TearDown();
}

// The walls are 0.3 thick, so centres 0.15 beyond halfWidth put the inner faces right at it: for 2
// the centres lie at -2.15 and 2.15.
void RunnerTest::AddWalls(float halfWidth) {
  MakeBox("WallL", Vector3(-halfWidth - 0.15f, 0.6f, 50), Vector3(0.3f, 1.2f, 100), "Split Wall");
  MakeBox("WallR", Vector3(halfWidth + 0.15f, 0.6f, 50), Vector3(0.3f, 1.2f, 100), "Split Wall");
  Physics::SyncTransforms();
}

// Clears the offset across the road and the height but leaves the rotation. The sync lets queries
// see the new place before the next physics step.
void RunnerTest::PlaceAt(double percent) {
  follower->SetPercent(percent);
  runner->GetTransform()->SetLocalPosition(Vector3(0.0f));
  Physics::SyncTransforms();
}

// Without a vibration service this gives 0, the same as a service that was not asked.
int RunnerTest::Vibrations() const {
  auto* v = Services::LocalVibrationService();
  return v ? v->Count() : 0;
}

// A yarn is worth maxScaleReachingTime / 30: with 3 the step is 0.1, and a target 0.3 above the
// recorded base counts as 3. Rounding absorbs float error, and a step of 0 returns 0 instead of
// dividing. Other changes to the target, such as the loss when a limb is killed, shift the count
// too.
int RunnerTest::YarnsCollected() const {
  float step = figure->maxScaleReachingTime / 30.0f;
  return step > 0.0f ? static_cast<int>(std::lround((figure->scaleTarget - yarnBase_) / step)) : 0;
}

int RunnerTest::TornLimbs() const {
  int n = 0;
  // Empty slots are skipped, and a limb that is both killed and dead counts once.
  for (const auto& p : figure->stringParts) n += p && (p->killed || p->isDead);
  return n;
}

}  // namespace runner_test
