/*
 * Runs a computer-steered rival along the track. _Update eases health and size, refreshes the
 * animator and, at intervals, picks a sideways target, xPosition, from nearby colliders.
 * _FixedUpdate eases the local x towards that target between the walls and sets the speed of the
 * follower, which carries the runner forward. Trigger contacts start heals, growth, jumps, swings
 * and the finish. Jumps and swings move the follower by tweening its percent, with pauseRunning
 * and isSwinging telling the physics step to give way. Neither step moves the runner until
 * StartPlaying, and ResetMy prepares another run.
 */
#include "runners/StringCharacterAI.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/NamesModel.h"
#include "customization/CostumePuppet.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Trajectory.h"
#include "platform/spline/SplineFollower.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rope/HealthListner.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "rope/WideLimbs.h"
#include "runners/BrickCluster.h"
#include "runners/CharacterGravity.h"
#include "runners/FollowerTweens.h"
#include "runners/JumpPad.h"
#include "runners/SwingRope.h"

namespace game {

namespace tw = engine::tween;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

namespace {
// A layer index, compared with GameObject::layer, not a bit mask. HandleAI first finds yarn
// through the layer name "Yarn" in aiLayerMask, so the name and this index must mean the same
// layer; otherwise yarn would fall through to the last branch and steer the rival to 0.
constexpr int kYarnLayer = 12;
// The shortest flight: a pad touched exactly at its landing point would otherwise divide by zero.
constexpr float kMinimumJumpTime = 0.05f;
// Keeps the target and the body just inside the limits: with maxX at 2.7 the largest x is 2.699.
constexpr float kSideMargin = 0.001f;

// The name is hashed once, on the first call, and the id is reused afterwards. The two functions
// below work the same way.
int SlidingId() {
  static const int id = engine::Animator::StringToHash("Sliding");
  return id;
}
int GroundedId() {
  static const int id = engine::Animator::StringToHash("isGrounded");
  return id;
}
int GiantTargetId() {
  static const int id = engine::Animator::StringToHash("Giant Target");
  return id;
}

// Tells a pickup that still has its model from a spent one; OnTriggerEnter leaves early when this
// is false.
bool HasMeshUnder(engine::GameObject* g) {
  return g->GetComponentInChildren<engine::MeshRenderer>(true) != nullptr;
}
}  // namespace

void StringCharacterAI::Describe(engine::Fields<StringCharacterAI>& f) {
  f.Field("maxScaleReachingTime", &StringCharacterAI::maxScaleReachingTime)
      .Field("maxScale", &StringCharacterAI::maxScale)
      .Field("costume", &StringCharacterAI::costume)
      .Field("my_username", &StringCharacterAI::my_username)
      .Field("shouldDie", &StringCharacterAI::shouldDie)
      .Field("stringParts", &StringCharacterAI::stringParts)
      .Field("myAnimator", &StringCharacterAI::myAnimator)
      .Field("characterCollider", &StringCharacterAI::characterCollider)
      .Field("myRigidbody", &StringCharacterAI::myRigidbody)
      .Field("follower", &StringCharacterAI::follower)
      .Field("textPoint", &StringCharacterAI::textPoint)
      .Field("swingRopeParts", &StringCharacterAI::swingRopeParts)
      .Field("mySlider", &StringCharacterAI::mySlider)
      .Field("changePositionRate", &StringCharacterAI::changePositionRate)
      .Field("myHealthListners", &StringCharacterAI::myHealthListners)
      .Field("characterGravity", &StringCharacterAI::characterGravity)
      .Field("namesModel", &StringCharacterAI::namesModel);
  // These strings are the names by which the methods can be called from outside the code, so they
  // must outlive any renaming of the methods. Both roll events lead to the same handler,
  // RollClipEvent.
  f.Method("ThrowSwingRope", &StringCharacterAI::ThrowSwingRope)
      .Method("StartSwinging", &StringCharacterAI::StartSwinging)
      .Method("PauseRunning", &StringCharacterAI::PauseRunning)
      .Method("UnpauseRunning", &StringCharacterAI::UnpauseRunning)
      .Method("Die", &StringCharacterAI::Die)
      .Method("FallBones", &StringCharacterAI::FallBones)
      .Method("RevertToScale", &StringCharacterAI::RevertToScale)
      .Method("CheckForPushWall", &StringCharacterAI::CheckForPushWall)
      .Method("DecressScale", &StringCharacterAI::DecressScale)
      .Method("ReportRollPoseEvent", &StringCharacterAI::RollClipEvent)
      .Method("RollingEndedEvent", &StringCharacterAI::RollClipEvent);
}

// The level adds at most 1, reached at level 60: level 30 gives 30 / 1.5 / 40 = 0.5, so 10.89, and
// level 90 still gives 11.39.
float StringCharacterAI::InitialSpeedFor(int speedLevel) {
  return 10.39f + Clamp01(static_cast<float>(speedLevel) / 1.5f / 40.0f);
}

// Share of full size, from 0 to 1. A zero maxScaleReachingTime counts as no growth instead of
// dividing by zero.
float StringCharacterAI::Growth() const {
  return maxScaleReachingTime == 0.0f ? 0.0f : Clamp01(scale / maxScaleReachingTime);
}

// Runs from 0.13 to 0.23: a value at half of maxScaleReachingTime gives 0.18. It takes the value
// as an argument because pickups pass scaleTarget, which the eased scale has yet to reach.
float StringCharacterAI::ThicknessFor(float value) const {
  return maxScaleReachingTime == 0.0f ? 0.13f : 0.13f + 0.1f * Clamp01(value / maxScaleReachingTime);
}

// ---------------------------------------------------------------- life

void StringCharacterAI::Start() {
  // _partsOriginalScale is shared with the WidenLimbs call in DismountString, so this has to run
  // before the first frame step.
  ShrinkWideLimbs(stringParts, _partsOriginalScale);
  bodyDictionary.reserve(12);
  // Gives each body part a lookup key besides its slot number. stringParts must hold at least
  // kPartCount entries in slot order, as the code here and below indexes it without a bounds
  // check.
  for (int slot = 0; slot < kPartCount; ++slot)
    bodyDictionary[kSlotParts[slot]] = stringParts[static_cast<size_t>(slot)];
  SetStringThikness(ThicknessFor(scale));
  aiLayerMask = engine::LayerMask::GetMask({"Obstacle", "Super Rope", "Yarn"});
}

void StringCharacterAI::OnEnable() {
  ShowLabel(true);
}

void StringCharacterAI::OnDisable() {
  ShowLabel(false);
}

// Does nothing while the root object is switched off. The speed level is read here, so an upgrade
// bought during a run counts from the next start.
void StringCharacterAI::StartPlaying() {
  if (!GetTransform()->Root()->GetGameObject()->ActiveSelf()) return;
  isPlaying = true;
  _initialSpeed = InitialSpeedFor(engine::PlayerPrefs::GetInt("SPEED_LVL", 1));
  if (myAnimator) {
    myAnimator->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
    myAnimator->applyRootMotion = true;
  }
  if (myRigidbody) myRigidbody->SetIsKinematic(false);
  // A rolling start: UpdateRunSpeed eases from 9 towards the target speed instead of jumping to
  // it.
  SetFollowSpeed(9.0f);
}

// Returns the rival to its waiting pose and clears the run's flags, size and health. Body physics,
// root motion and follow speed stay off until StartPlaying turns them on again.
void StringCharacterAI::ResetMy() {
  for (auto& listener : myHealthListners)
    if (listener) listener->SetEnabled(true);
  isPlaying = gameOver = pauseRunning = isSwinging = startedSwing = isSliding = false;
  scale = damage = scaleTarget = 0.0f;
  health = healthTarget = 1.0f;
  if (myAnimator) {
    // A trigger stays set until a transition uses it, so one left from the last run could fire in
    // the next.
    for (const auto& p : myAnimator->Parameters())
      if (p.type == engine::AnimatorControllerParameterType::Trigger) myAnimator->ResetTrigger(p.name);
    myAnimator->applyRootMotion = false;
  }
  if (myRigidbody) {
    myRigidbody->SetIsKinematic(true);
    myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  }
  GetTransform()->SetLocalPosition(Vector3(0.0f));
  // The rival waits turned half round; once it plays, _FixedUpdate eases the local rotation back
  // to identity and so turns it to face along the track.
  GetTransform()->SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
  if (follower) {
    follower->SetEnabled(true);
    follower->followSpeed = 0.0f;
  }
  GetGameObject()->SetActive(true);
  // scale was cleared above, so this restores the thinnest string, 0.13.
  SetStringThikness(ThicknessFor(scale));
  if (costume) costume->GetRandomSkin();
  for (auto& part : stringParts)
    if (part) part->ResetMe();
  xPosition = 0.0f;
  // The same 0.74 that DismountString uses as the size at zero growth, so the first playing frame
  // shows no jump in size.
  GetTransform()->SetLocalScale(Vector3(0.74f));
  if (myAnimator) {
    myAnimator->SetEnabled(true);
    myAnimator->SetFloat("Blend", 0.0f);
    myAnimator->Play("Idle random");
  }
}

// ---------------------------------------------------------------- frame step

void StringCharacterAI::_Update() {
  // The order below matters: the label is shown before it is placed, and DismountString updates
  // damage and size before the next physics step reads them.
  if (!GetGameObject()->ActiveInHierarchy()) return;
  if (!isPlaying) {
    ShowLabel(false);
    return;
  }
  // A hidden label marks a new showing, so the name and icon are drawn once and kept until the
  // label is hidden again. Without this test the name would change every frame.
  if (my_username && !my_username->GetGameObject()->ActiveSelf()) {
    ShowLabel(true);
    const NamesModel* names = RivalNames();
    int icon = engine::Random::Global().Range(0, 12);
    std::string name = names ? names->GetAutoGeneratedName() : "Rival";
    my_username->text =
        "<size=13><sprite=" + std::to_string(icon) + "></size> <color=red>" + name + "</color>";
  }
  PlaceLabel();
  DismountString();
  // The rival looks around only once per changePositionRate seconds. Between looks xPosition holds
  // and _FixedUpdate keeps easing towards it.
  if (engine::Time::Time() > lastChangedPosition) {
    HandleAI();
    lastChangedPosition = engine::Time::Time() + changePositionRate;
  }
  if (myAnimator) myAnimator->SetBool(GroundedId(), true);
}

// Touches the object only when the state differs, so calling it every frame costs little.
void StringCharacterAI::ShowLabel(bool shown) {
  if (my_username && my_username->GetGameObject()->ActiveSelf() != shown)
    my_username->GetGameObject()->SetActive(shown);
}

// Projects textPoint to the screen and drops the depth, as the label is placed in screen
// coordinates. Without a game manager, camera or text point the label stays where it was.
void StringCharacterAI::PlaceLabel() {
  GameManager* gm = GameManager::agent.Get();
  engine::Camera* camera = gm ? gm->mainCamera.Get() : nullptr;
  if (!my_username || !textPoint || !camera) return;
  Vector3 p = camera->WorldToScreenPoint(textPoint->Position());
  my_username->GetTransform()->SetPosition(Vector3(p.x, p.y, 0.0f));
}

const NamesModel* StringCharacterAI::RivalNames() const {
  // The siege finish's castle keeps the rivals' names; a race level need not have one, so the
  // opponent carries its own.
  return namesModel.get();
}

// Moves the shown health, size and run blend towards their targets, then applies them to the
// parts, the limbs, the body scale and the animator. Pickups and walls only change scaleTarget;
// the visible change happens here.
void StringCharacterAI::DismountString() {
  const float dt = engine::Time::DeltaTime();
  if (health > 0.0f) {
    scaleTarget = Clamp(scaleTarget, 0.0f, maxScaleReachingTime);
    // Loss is slower than recovery: in a 0.02 second frame health covers 1.6 percent of the gap
    // downwards but 3 percent upwards.
    health = Lerp(health, healthTarget, health > healthTarget ? Clamp01(dt / 1.25f) : Clamp01(1.5f * dt));
    // Size works the other way: in the same frame it covers 24 percent of the gap when growing and
    // 4 percent when shrinking, so a pickup shows at once and a lost brick fades.
    scale = Lerp(scale, scaleTarget, scale < scaleTarget ? Clamp01(12.0f * dt) : Clamp01(2.0f * dt));
    if (health > 1.5f) health = 1.5f;
    float h = Clamp01(health);
    if (runBlend < 0.01f) runBlend = 0.01f;
    // The blend is the inverse of health: it tends to 0 at full health and to 1 as health runs
    // out.
    runBlend = Lerp(runBlend, 1.0f - h, Clamp01(10.0f * dt));
    if (myAnimator) myAnimator->SetFloat("Blend", runBlend);
  }
  UpdateParts(health);
  // Limbs widen only after scale passes 0.5: with maxScaleReachingTime at 2, a scale of 1.25 gives
  // 0.75 / 1.5 = 0.5. A limit of exactly 0.5 would divide by zero, hence the separate case.
  float t = maxScaleReachingTime == 0.5f ? 0.0f : Clamp01((scale - 0.5f) / (maxScaleReachingTime - 0.5f));
  WidenLimbs(stringParts, _partsOriginalScale, t);
  float g = Growth();
  GetTransform()->SetLocalScale(Vector3(maxScale * g + 0.74f));
  if (myAnimator) myAnimator->SetFloat(GiantTargetId(), g);
  // A rival that may not die ends every frame with full health, so the easing block above keeps
  // running for it.
  if (!shouldDie) health = 1.0f;
}

// Copies each part's fillMultiplier into its visible fill, so the healing tween only has to change
// the multiplier. The health argument is not used.
void StringCharacterAI::UpdateParts(float) {
  for (auto& part : stringParts)
    if (part) part->SetFillAmount(part->fillMultiplier);
  UpdateAnimation();
}

// Counts lost knees for the leg poses and the speed penalty. An empty slot counts as not lost, and
// exactly one of the three leg flags is true. Lost arms change only "No Hands", which needs both
// forearms gone.
void StringCharacterAI::UpdateAnimation() {
  auto lost = [this](int slot) {
    const StringPart* p = stringParts[static_cast<size_t>(slot)];
    return p && p->isDead;
  };
  int legs = lost(Slot::leftKnee) + lost(Slot::rightKnee);
  // UpdateRunSpeed subtracts this from the target speed, and any value other than 0 also cancels
  // the size bonus.
  damage = legs == 0 ? 0.0f : legs == 1 ? 1.0f : 1.5f;
  if (!myAnimator) return;
  myAnimator->SetBool("Full Body", legs == 0);
  myAnimator->SetBool("One Leg Injuried", legs == 1);
  myAnimator->SetBool("No Legs", legs == 2);
  myAnimator->SetBool("No Hands", lost(Slot::leftForearm) && lost(Slot::rightForearm));
}

// Share of slots whose bone is still attached. An empty slot counts against the total, unlike in
// UpdateAnimation, and the test is boneReleased, not isDead.
float StringCharacterAI::MultiPartsHealth() const {
  int whole = 0;
  for (const auto& part : stringParts)
    if (part && !part->boneReleased) ++whole;
  return static_cast<float>(whole) / static_cast<float>(kPartCount);
}

// ---------------------------------------------------------------- steering

float StringCharacterAI::ToFollowerX(const Vector3& world) const {
  // Targets, walls and the body's local x are all compared in the parent's space, so a bend in the
  // track does not matter. Without a parent the world x serves instead.
  engine::Transform* parent = GetTransform()->Parent();
  return parent ? parent->InverseTransformPoint(world).x : world.x;
}

// Picks the nearest collider within reach that is not behind, and turns its kind into a target x.
// With nothing found the old target stays.
void StringCharacterAI::HandleAI() {
  if (mySlider && follower) mySlider->SetValue(1.0f - static_cast<float>(follower->Percent()));
  engine::Transform* t = GetTransform();
  const Vector3 at = t->Position();
  // The buffer's size caps the number of hits; the loop reads only the first seen entries, as
  // later ones may be left from an earlier call.
  int seen = engine::Physics::OverlapSphereNonAlloc(at, 7.0f, obstacles, aiLayerMask,
                                                    engine::QueryTriggerInteraction::Collide);
  const Vector3 ahead = t->Root()->Forward();
  engine::Collider* candidate = nullptr;
  float best = 1000.0f;
  for (int i = 0; i < seen; ++i) {
    engine::Collider* c = obstacles[static_cast<size_t>(i)];
    Vector3 offset = c->GetTransform()->Position() - at;
    // Not normalised: a far pickup a little to the side still counts as ahead.
    if (glm::dot(offset, ahead) <= -0.5f) continue;
    // Measured to the object's origin, not its surface, so a wide obstacle can lose to a small
    // pickup whose origin is nearer.
    float d = engine::Vec3::Distance(c->GetTransform()->Position(), at);
    if (d < best) {
      best = d;
      candidate = c;
    }
  }
  if (!candidate) return;
  engine::GameObject* g = candidate->GetGameObject();
  if (g->CompareTag("Super Rope")) {
    engine::Transform* parent = g->GetTransform()->Parent();
    // The rope's parent gives the target when there is one; the tagged object may sit off to the
    // side of it.
    xPosition = ToFollowerX(parent ? parent->Position() : g->GetTransform()->Position());
  } else if (g->CompareTag("Obstacle")) {
    xPosition = ObstacleTarget(*candidate);
  } else if (g->layer == kYarnLayer) {
    xPosition = ToFollowerX(g->GetTransform()->Position());
  } else {
    xPosition = 0.0f;
  }
}

// Looks for a way round an obstacle closer than 2 units; farther ones leave the target alone. It
// casts rays down onto the road level with the obstacle and aims for the ground point farthest
// from the contact point.
float StringCharacterAI::ObstacleTarget(engine::Collider& obstacle) {
  engine::Transform* t = GetTransform();
  const Vector3 at = t->Position();
  const Vector3 c = obstacle.ClosestPoint(at);
  const float d = engine::Vec3::Distance(at, c);
  if (d > 2.0f) return xPosition;
  const uint32_t mask = engine::LayerMask::GetMask({"Obstacle", "Ground"});
  const int ground = engine::LayerMask::NameToLayer("Ground");
  Vector3 down = -t->Up();
  // The length test avoids normalising a zero vector, which would divide by zero.
  down = engine::Vec3::Magnitude(down) > 1e-5f ? engine::Vec3::Normalized(down) : engine::Vec3::zero;
  const Vector3 ahead = t->Root()->Forward();
  // The ground farthest from the obstacle, along a row of rays across the road just past it.
  Vector3 bestPoint(0.0f);
  float bestDistance = 0.0f;
  for (int i = 0; i < kProbeCount; ++i) {
    // The row runs from right to left in steps of one unit: i = 0 lies 5 units to the right and i
    // = 5 straight ahead.
    const float k = static_cast<float>(5 - i);
    engine::Ray& ray = rays[static_cast<size_t>(i)];
    ray = engine::Ray(at + t->Right() * k + t->Up() * 2.0f + ahead * d, down);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f, mask,
                                  engine::QueryTriggerInteraction::Collide))
      continue;
    // The mask includes obstacles so that they can block a ray: where one lies on top, the ray
    // stops at it and that place is rejected.
    if (!hit.collider || hit.collider->GetGameObject()->layer != ground) continue;
    float far = engine::Vec3::Distance(hit.point, c);
    // The strict comparison keeps the earlier point on a tie, which is the one farther to the
    // right.
    if (far > bestDistance) {
      bestDistance = far;
      bestPoint = hit.point;
    }
  }
  // No ray reaching ground leaves the world origin as the target, as the best point starts there.
  return ToFollowerX(bestPoint);
}

// ---------------------------------------------------------------- physics step

void StringCharacterAI::SetFollowSpeed(float speed) {
  if (follower) follower->followSpeed = speed;
}

float StringCharacterAI::FollowSpeed() const {
  return follower ? follower->followSpeed : 0.0f;
}

// Steers sideways and leaves forward travel to the follower. Local z is held at 0 and local y is
// kept as it is, so height stays with the rigidbody.
void StringCharacterAI::_FixedUpdate() {
  if (!isPlaying || gameOver || !GetGameObject()->ActiveInHierarchy()) return;
  const float step = engine::Time::FixedDeltaTime();
  engine::Transform* t = GetTransform();
  xPosition = Clamp(xPosition, minX + kSideMargin, maxX - kSideMargin);
  Vector3 local = t->LocalPosition();
  // With a step of 0.02 seconds the body covers a tenth of the remaining gap: from 0 towards 2 it
  // moves to 0.2.
  float eased = Lerp(local.x, xPosition, Clamp01(5.0f * step));
  UpdateRunSpeed(step);
  // Bounded by the walls found last step; the walls for the next one are looked for from here.
  float x = Clamp(eased, minX + kSideMargin, maxX - kSideMargin);
  CheckForWalls();
  t->SetLocalPosition(Vector3(x, local.y, 0.0f));
  if (!isSwinging) {
    t->SetLocalRotation(engine::Quat::Slerp(t->LocalRotation(), engine::Quat::Identity(), 10.0f * step));
  } else if (hangPoint) {
    // Swinging overrides the placement above: up points at the hang point and the body hangs
    // swingRopeLenght below it. The sideways step just made still decides the direction of the
    // rope.
    t->SetUp(hangPoint->Position() - t->Position());
    t->SetPosition(hangPoint->Position() - t->Up() * swingRopeLenght);
  }
}

// Chooses the follower's speed in order of priority: paused, sliding downhill, then running. A
// pause writes 0 on every step, so a speed set elsewhere does not last through it.
void StringCharacterAI::UpdateRunSpeed(float step) {
  if (pauseRunning) {
    SetFollowSpeed(0.0f);
    return;
  }
  // Forward pointing more than about 11.5 degrees downwards counts as a slope. isSliding remembers
  // the state, so the animator is told only when it changes.
  if (GetTransform()->Forward().y < -0.2f) {
    if (!isSliding) {
      if (myAnimator) myAnimator->SetBool(SlidingId(), true);
      isSliding = true;
    }
    SetFollowSpeed(Lerp(FollowSpeed(), 18.0f, Clamp01(22.0f * step)));
    return;
  }
  if (isSliding) {
    if (myAnimator) myAnimator->SetBool(SlidingId(), false);
    isSliding = false;
  }
  float target = _initialSpeed - damage;
  // An uninjured rival gains up to 3 from its size, in full at two thirds of maxScaleReachingTime.
  // From an initial speed of 10.4 that makes 13.4, while one lost knee makes 9.4.
  if (damage == 0.0f && maxScaleReachingTime != 0.0f)
    target += 3.0f * Clamp01(scale / (maxScaleReachingTime / 1.5f));
  SetFollowSpeed(Lerp(FollowSpeed(), target, Clamp01(3.0f * step)));
}

// Sets minX and maxX for the next step, either from the swing's geometry or from a ray to each
// side.
void StringCharacterAI::CheckForWalls() {
  engine::Transform* t = GetTransform();
  if (pauseRunning && isSwinging) {
    if (!hangPoint || swingRopeLenght <= 0.0f) return;
    // The range is widest under the hang point: on a rope of 10, an offset of 4 along z gives 0.6
    // and limits of 9 and -9, and no offset gives 13 and -13.
    float w = (swingRopeLenght - std::fabs(t->Position().z - hangPoint->Position().z)) / swingRopeLenght;
    maxX = 10.0f * w + 3.0f;
    minX = -10.0f * w - 3.0f;
    return;
  }
  const uint32_t mask = engine::LayerMask::GetMask({"Split Wall", "Ramp"});
  Vector3 origin = t->Position() + Vector3(0.0f, 0.5f, 0.0f);
  Vector3 right = follower ? follower->GetTransform()->Right() : t->Right();
  right = engine::Vec3::Magnitude(right) > 1e-5f ? engine::Vec3::Normalized(right) : engine::Vec3::zero;
  engine::RaycastHit hit;
  // Stops half a unit short of a wall: one hit at x = 2 gives a limit of 1.5. With no wall within
  // 20 units the limit is the fixed 2.7.
  maxX = engine::Physics::Raycast(origin, right, hit, 20.0f, mask) ? ToFollowerX(hit.point) - 0.5f : 2.7f;
  minX = engine::Physics::Raycast(origin, -right, hit, 20.0f, mask) ? ToFollowerX(hit.point) + 0.5f : -2.7f;
}

// ---------------------------------------------------------------- contacts

void StringCharacterAI::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* g = other.GetGameObject();
  // A pickup without a model is a spent one: nothing else about the contact counts.
  if (g->layer == kYarnLayer) {
    if (!HasMeshUnder(g)) return;
    CollectYarn(g);
  }
  if (g->CompareTag("Super Rope")) {
    if (!HasMeshUnder(g)) return;
    CollectSuperRope(g);
  }
  // The tests are separate, not a chain, so one object can match several of them.
  if (g->CompareTag("BrickWall")) HitBrickWall(g);
  if (g->CompareTag("Jump Zone")) EnterJumpZone(g);
  // startedSwing blocks a second trigger during a swing; EndSwing or ResetMy clears it.
  if (g->CompareTag("Swing Trigger") && !startedSwing) EnterSwingTrigger(g);
  // ReachRaceFinish clears isPlaying, so a second contact with the finish does nothing.
  if (g->CompareTag("Race Finish") && isPlaying) ReachRaceFinish();
}

// The string thickens at once, from the new scaleTarget, while the body grows over the next
// frames. Switching the pickup off keeps it from being collected again.
void StringCharacterAI::CollectYarn(engine::GameObject* pickup) {
  HealParts();
  scaleTarget += 0.1f;
  SetStringThikness(ThicknessFor(scaleTarget));
  pickup->SetActive(false);
}

void StringCharacterAI::CollectSuperRope(engine::GameObject* pickup) {
  SetStringThikness(ThicknessFor(scaleTarget));
  HealParts();
  SetStringThikness(ThicknessFor(scaleTarget));
  scaleTarget += 0.075f;
  pickup->SetActive(false);
}

void StringCharacterAI::HitBrickWall(engine::GameObject* wall) {
  if (!wall->GetComponent<BrickCluster>()) return;
  // Untagged, it no longer counts as a wall for the player coming after.
  wall->tag = "Untagged";
  // A wall costs 0.25 of growth but never takes it below zero: 0.4 becomes 0.15, and 0.1 becomes
  // 0.
  scaleTarget = std::max(scaleTarget - 0.25f, 0.0f);
}

// The pad sits on the zone's parent. Flight time assumes 10 units per second, so a landing point
// 15 units away takes 1.5 seconds.
void StringCharacterAI::EnterJumpZone(engine::GameObject* zone) {
  engine::Transform* parent = zone->GetTransform()->Parent();
  JumpPad* pad = parent ? parent->GetGameObject()->GetComponent<JumpPad>() : nullptr;
  if (!pad) return;
  if (auto* animator = zone->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  float time = engine::Vec3::Distance(GetTransform()->Position(), pad->taregtPosition) / 10.0f;
  PropulsateAt(pad->taregtPosition, pad->targetPercent, time);
}

void StringCharacterAI::EnterSwingTrigger(engine::GameObject* trigger) {
  SwingRope* rope = trigger->GetComponentInParent<SwingRope>();
  if (rope && rope->hangPoint) Swing(rope->landingPoint, rope->swingTime, rope->hangPoint.Get());
}

// ---------------------------------------------------------------- healing

void StringCharacterAI::HealPart(StringPart* part) {
  part->StopHealthDecrease(0.5f);
  // The tween can outlive the part, so its callbacks hold a Ref and test it on every use instead
  // of keeping a raw pointer.
  engine::Ref<StringPart> limb(part);
  tw::To([limb] { return limb ? limb->fillMultiplier : 1.0f; },
         [limb](float v) {
           if (limb) limb->fillMultiplier = v;
         },
         1.0f, 0.5f)
      .From(part->fillMultiplier)
      .SetTarget(part);
}

// Starts healing the lost parts among the given slots and reports whether any of them still counts
// as lost.
bool StringCharacterAI::HealLost(std::initializer_list<int> slots) {
  auto lost = [this](int slot) {
    StringPart* p = stringParts[static_cast<size_t>(slot)];
    return p && p->isDead;
  };
  // "Lost" is read after this call's heals started: a limb being healed still counts.
  bool any = false;
  for (int slot : slots)
    if (lost(slot)) HealPart(stringParts[static_cast<size_t>(slot)]);
  for (int slot : slots) any = any || lost(slot);
  return any;
}

// Each pickup heals one group: the || chain stops at the first group that reports a loss. With the
// head and both arms lost, the head is served first and the arms wait for a pickup after it is
// whole. The knees come last and are tried together.
void StringCharacterAI::HealParts() {
  if (HealLost({Slot::body}) || HealLost({Slot::head}) || HealLost({Slot::leftArm, Slot::rightArm}) ||
      HealLost({Slot::leftForearm, Slot::rightForearm}) || HealLost({Slot::belly}) ||
      HealLost({Slot::leftLeg, Slot::rightLeg}))
    return;
  HealLost({Slot::leftKnee});
  HealLost({Slot::rightKnee});
}

// ---------------------------------------------------------------- jumps and swings

void StringCharacterAI::PropulsateAt(const Vector3& position, float targetPercent, float time) {
  // The launcher supplies the upward push, so without one the jump is dropped before any state
  // changes.
  auto* launcher = GetGameObject()->GetComponent<engine::Launcher>();
  if (!launcher) return;
  if (time <= 0.0f) time = kMinimumJumpTime;
  if (myAnimator) {
    myAnimator->SetBool("Should Roll", false);
    myAnimator->applyRootMotion = false;
  }
  // Holds the follower's own speed at 0, so that only the percent tween moves it along the track.
  pauseRunning = true;
  if (follower) TweenFollowerPercent(follower, targetPercent, 0.85f * time);
  Vector3 from = characterCollider ? characterCollider->GetBounds().center : GetTransform()->Position();
  // Only the vertical part of the launch velocity is used. The follower tween covers the distance
  // along the track, and adding the horizontal part would count it twice.
  float vy = engine::Trajectory::LaunchVelocity(from, position, time, engine::Physics::Gravity()).y;
  launcher->Launch(Vector3(0.0f, vy, 0.0f));
  engine::Ref<StringCharacterAI> self(this);
  // Running resumes after 0.85 of the flight, the moment the follower tween is due to end. For a 2
  // second jump that is at 1.7 seconds.
  tw::DelayedCall(0.85f * time, [self] {
    if (!self) return;
    self->pauseRunning = false;
    if (self->myAnimator) self->myAnimator->applyRootMotion = true;
  });
  tw::DelayedCall(time + 2.0f, [self] {
    if (self && self->myAnimator) self->myAnimator->SetBool("Should Roll", true);
  });
}

// The swing uses the first listed part only. The result may be null, and callers have to test it.
StringPart* StringCharacterAI::SwingLimb() const {
  return swingRopeParts.empty() ? nullptr : swingRopeParts[0].Get();
}

// Records the swing and starts its animation; the movement begins in StartSwinging. hangPoint has
// to be set here first, since both ThrowSwingRope and StartSwinging do nothing without it.
void StringCharacterAI::Swing(float landPoint, float swingTime_, engine::Transform* hangP) {
  if (!hangP) return;
  swingLandPoint = landPoint;
  swingTime = swingTime_;
  hangPoint.Reset(hangP);
  startedSwing = true;
  if (myAnimator) {
    myAnimator->ResetTrigger("Swing Ended");
    myAnimator->SetTrigger("Swing");
  }
  // The rope's length is fixed at this moment, and _FixedUpdate holds the body at that distance
  // for the whole swing.
  swingRopeLenght = engine::Vec3::Distance(GetTransform()->Position(), hangP->Position());
}

void StringCharacterAI::ThrowSwingRope() {
  StringPart* limb = SwingLimb();
  if (!limb || !hangPoint) return;
  limb->CreateSwingRope(hangPoint.Get());
  engine::Ref<StringPart> rope(limb);
  tw::To([rope] { return rope ? rope->fillMultiplier : 0.0f; },
         [rope](float v) {
           if (!rope) return;
           // Both values are written: UpdateParts sets the fill from fillMultiplier every frame
           // and would undo a change to the fill alone.
           rope->fillMultiplier = v;
           rope->SetFillAmount(v);
         },
         0.0f, 0.8f)
      .From(limb->fillMultiplier)
      .SetUpdate(tw::UpdateType::Fixed)
      .SetTarget(limb);
}

// Works in two stages: the body tilts towards the hang point for 0.2 seconds, then the follower is
// tweened to swingLandPoint over swingTime.
void StringCharacterAI::StartSwinging() {
  if (!hangPoint || !follower) return;
  if (myRigidbody)
    myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                                engine::RigidbodyConstraints::FreezePositionX);
  engine::Ref<engine::Transform> t(GetTransform());
  Vector3 upFrom = t->Up();
  Vector3 upTo = hangPoint->Position() - t->Position();
  tw::To([upFrom] { return upFrom; },
         [t](Vector3 up) {
           if (t) t->SetUp(up);
         },
         upTo, 0.2f)
      .From(upFrom)
      .SetTarget(t.Get());
  engine::Ref<StringCharacterAI> self(this);
  tw::DelayedCall(0.2f, [self] {
    if (!self || !self->follower) return;
    TweenFollowerPercent(self->follower, self->swingLandPoint, self->swingTime)
        .OnUpdate([self] {
          if (!self) return;
          // Set from the tween's updates, not at the start, so the physics step keeps its running
          // behaviour during the tilt.
          self->isSwinging = true;
          if (self->characterGravity) self->characterGravity->isSwinging = true;
          StringPart* limb = self->SwingLimb();
          if (limb && limb->isSwingRope && limb->stringEmitter) limb->stringEmitter->SwingRopeUpdate();
        })
        .OnComplete([self] {
          if (self) self->EndSwing();
        });
  });
}

// Undoes what the swing set: the pause, the rope, both isSwinging flags and the frozen x axis.
// Clearing startedSwing lets the next swing trigger count.
void StringCharacterAI::EndSwing() {
  if (myAnimator) myAnimator->SetTrigger("Swing Ended");
  pauseRunning = false;
  if (StringPart* limb = SwingLimb()) limb->ReleaseSwingRope();
  isSwinging = startedSwing = false;
  if (characterGravity) characterGravity->isSwinging = false;
  if (myRigidbody) myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
}

// ---------------------------------------------------------------- the finish and the rest

void StringCharacterAI::ReachRaceFinish() {
  // With isPlaying off and gameOver on, _FixedUpdate returns early and no longer overwrites the
  // position and rotation set below.
  isPlaying = false;
  gameOver = true;
  for (auto& part : stringParts)
    if (part) part->ForceRestore();
  pauseRunning = true;
  engine::Transform* t = GetTransform();
  tw::LocalRotate(t, Vector3(0.0f, 180.0f, 0.0f), 0.5f).SetTarget(t);
  if (myAnimator) myAnimator->applyRootMotion = false;
  if (myRigidbody) myRigidbody->SetIsKinematic(true);
  t->SetLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
  // The pause alone would not stop the follower, since UpdateRunSpeed no longer runs.
  SetFollowSpeed(0.0f);
  SetStringEmission(false, false);
  GameManager* gm = GameManager::agent.Get();
  // If the flag is already set, someone finished earlier and the rival cries. Otherwise the rival
  // is first and dances, and the player loses.
  if (gm && gm->finishedRaceFirst) {
    tw::LocalRotate(t, Vector3(0.0f, 180.0f, 0.0f), 0.5f).SetTarget(t);
    if (myAnimator) myAnimator->SetTrigger("cry");
  } else {
    if (myAnimator) myAnimator->SetTrigger("dance");
    // The loss is raised while nobody counts as first yet; the flag is set after it.
    if (gm) {
      gm->Lost();
      gm->finishedRaceFirst = true;
    }
  }
  SetStringEmission(false, false);
}

void StringCharacterAI::SetStringThikness(float thickness) {
  for (auto& part : stringParts)
    if (part) part->SetStringTickness(thickness, true);
}

void StringCharacterAI::SetStringEmission(bool status, bool) {
  for (auto& part : stringParts)
    if (part) part->SetEmitting(status);
}

// Ends the run for good until ResetMy: the animator is switched off as well, so the body keeps its
// last pose.
void StringCharacterAI::Die() {
  if (myAnimator) myAnimator->SetEnabled(false);
  if (myRigidbody) myRigidbody->SetIsKinematic(true);
  isPlaying = false;
  gameOver = true;
  SetFollowSpeed(0.0f);
  SetStringEmission(false, false);
}

void StringCharacterAI::Freeze(bool updateHealth) {
  if (myRigidbody) myRigidbody->SetIsKinematic(true);
  SetFollowSpeed(0.0f);
  // Zero health makes DismountString skip its easing, so size and blend hold while the parts are
  // refreshed. If shouldDie is off, health is back at 1 when it returns.
  if (updateHealth) {
    health = 0.0f;
    DismountString();
  }
}

void StringCharacterAI::FallBones() {
  for (auto& part : stringParts)
    if (part) part->ReleaseBone(false);
}

// DismountString writes the scale on every playing frame, so this tween has the scale to itself
// only while isPlaying is false.
void StringCharacterAI::RevertToScale() {
  tw::Scale(GetTransform(), cachedScale, 0.5f).SetTarget(GetTransform());
}

}  // namespace game
