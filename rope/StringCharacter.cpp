/*
 * Keeps the rope figure's growth, health and limbs in step. While play runs, _FixedUpdate calls
 * DismountString, which eases scale toward scaleTarget, decides on death, hands the limbs their
 * fills and sets the transform's scale. Yarn raises scaleTarget and can start a heal; scissors
 * start limb drains, and the tweens behind both change fillMultiplier, which the next step reads.
 * In a finish _FixedUpdate stands still and UpdateRollFinishSequence feeds DismountString instead,
 * so health itself drains the groups that SetConfigForRollFinish collected beforehand.
 */
#include "rope/StringCharacter.h"

#include <cmath>

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "core/LevelManager.h"
#include "core/PoolManager.h"
#include "customization/Colorizer.h"
#include "economy/UpgradeManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/tween/Tween.h"
#include "rope/HealthListner.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringPart.h"
#include "rope/WideLimbs.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"
#include "ui/UIManager.h"

using namespace engine;
namespace tw = engine::tween;

namespace game {

namespace {

bool IsFinish() {
  return GameManager::agent && GameManager::agent->isFinish;
}

// Maps an upgrade level to 0..1: level 1 gives 0, level 100 gives 1, and levels outside that range
// are clamped.
float UpgradeFraction(int level) {
  return Mathf::Clamp01(static_cast<float>(level - 1) / 99.0f);
}

UpgradeManager* Upgrades() {
  return GameManager::agent ? GameManager::agent->UpgradeManager.Get() : nullptr;
}

}  // namespace

void StringCharacter::Describe(Fields<StringCharacter>& f) {
  f.Field("maxScaleReachingTime", &StringCharacter::maxScaleReachingTime)
      .Field("shouldDie", &StringCharacter::shouldDie)
      .Field("stringParts", &StringCharacter::stringParts)
      .Field("myAnimator", &StringCharacter::myAnimator)
      .Field("follower", &StringCharacter::follower)
      .Field("partsGroups", &StringCharacter::partsGroups)
      .Field("partsGroupsScrissors", &StringCharacter::partsGroupsScrissors)
      .Field("childColliders", &StringCharacter::childColliders)
      .Field("myHealthListners", &StringCharacter::myHealthListners)
      .Validate(&StringCharacter::CheckGroups);
}

std::string StringCharacter::CheckGroups(const StringCharacter& figure) {
  if (figure.partsGroups.size() > static_cast<size_t>(kMaxGroups))
    return "partsGroups holds " + std::to_string(figure.partsGroups.size()) +
           " groups; a roll finish drains at most " + std::to_string(kMaxGroups);
  return "";
}

CharacterManager* StringCharacter::characterManager() const {
  return GameManager::Player();
}

void StringCharacter::Awake() {
  // Gives the limbs a second index by BodyPart. It copies the references in stringParts, so
  // replacing a slot later does not change the dictionary.
  bodyDictionary.reserve(12);
  for (int slot = 0; slot < kPartCount; ++slot)
    bodyDictionary[kSlotParts[slot]] = stringParts[static_cast<size_t>(slot)];
}

void StringCharacter::Start() {
  // The same _partsOriginalScale array is passed to WidenLimbs in every figure update, so this
  // call has to come before the first one.
  ShrinkWideLimbs(stringParts, _partsOriginalScale);
  myColorizer.Reset(GetComponent<Colorizer>());
  SetStringThikness(ThicknessFor(scaleTarget), true);
  UpdateScale();
}

void StringCharacter::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Wall Zone") && CameraMovement::agent) CameraMovement::agent->SetWallCamera(false);
}

// Share of full growth, 0 to 1. A maxScaleReachingTime of zero counts as no growth, which avoids
// the division.
float StringCharacter::GrowthOf(float value) const {
  if (maxScaleReachingTime == 0.0f) return 0.0f;
  return Mathf::Clamp01(value / maxScaleReachingTime);
}

// Rope thickness runs from 0.13 with no growth to 0.23 at full growth; a target half way up gives
// 0.18.
float StringCharacter::ThicknessFor(float target) const {
  return 0.13f + 0.1f * GrowthOf(target);
}

float StringCharacter::ScaleLevel() const {
  return GrowthOf(scale);
}

// ---------------------------------------------------------------- the figure update

void StringCharacter::_FixedUpdate() {
  CharacterManager* cm = characterManager();
  // The two zeros mean "keep the current health" and "add no extra size". During a finish this
  // step must stay out, because there the falling health value drives the drain.
  if (cm && cm->isPlaying && !IsFinish()) DismountString(0.0f, 0.0f);
}

void StringCharacter::DismountString(float newHealth, float additionalScale) {
  // Zero is the marker for "no new value", so a caller cannot set health to 0 through this
  // argument. Freeze writes the field first for that reason.
  if (newHealth != 0.0f) health = newHealth;
  CharacterManager* cm = characterManager();
  if (health > 0.0f) {
    scaleTarget = Mathf::Clamp(scaleTarget, 0.0f, maxScaleReachingTime);
    // Growth closes the gap six times faster than shrinking. With a step of 0.02 s, 24% of the gap
    // goes when growing and 4% when shrinking.
    float rate = scale < scaleTarget ? 12.0f : 2.0f;
    scale += (scaleTarget - scale) * Mathf::Clamp01(Time::DeltaTime() * rate);
    if (health > 1.5f) health = 1.5f;
    float h = Mathf::Clamp01(health);
    if (runBlend < 0.01f) runBlend = 0.01f;
    // Eases the run pose toward the missing health, so full health leads to a blend near 0 and
    // health 0.25 leads toward 0.75.
    runBlend += ((1.0f - h) - runBlend) * Mathf::Clamp01(Time::DeltaTime() * 10.0f);
    if (myAnimator) myAnimator->SetFloat("Blend", runBlend);
  } else if (!IsFinish() && cm) {
    cm->Die(false);
  }
  // Checked before the fills are pushed: a limb whose health reached 0 this step already counts.
  if (MultiPartsHealth() == 0.0f && !IsFinish() && cm) cm->Die(false);
  UpdateParts(health);

  // Limbs start to widen once scale passes 0.5 and are fully wide at maxScaleReachingTime. With a
  // maximum of 1.5, scale 1.0 gives 0.5. A maximum of exactly 0.5 would divide by zero and gives
  // no widening.
  float w =
      maxScaleReachingTime == 0.5f ? 0.0f : Mathf::Clamp01((scale - 0.5f) / (maxScaleReachingTime - 0.5f));
  WidenLimbs(stringParts, _partsOriginalScale, w);
  UpdateScale(additionalScale);
  // With shouldDie off, health is refilled after the limbs have used this step's value, so a low
  // value lasts for one call.
  if (!shouldDie) health = 1.0f;
}

namespace {
// The animator of the runner this figure belongs to, when there is one.
CharacterAnimator* RunnerAnimator(CharacterManager* cm) {
  return cm ? cm->CharacterAnimator.Get() : nullptr;
}
}  // namespace

// Collects the limb flags for the runner's animator. Empty slots read as alive, attached and at
// forward position 0, so a figure with missing limbs still gives a usable state.
LimbState StringCharacter::CurrentLimbState() const {
  LimbState s;
  auto dead = [this](int slot) {
    const auto& p = stringParts[static_cast<size_t>(slot)];
    return p && p->isDead;
  };
  auto forward = [this](int slot) {
    const auto& p = stringParts[static_cast<size_t>(slot)];
    // Measured in the figure's own space, so the sign tells whether the leg is ahead of or behind
    // the figure whichever way the runner faces.
    return p ? GetTransform()->InverseTransformPoint(p->GetTransform()->Position()).z : 0.0f;
  };
  s.leftKneeDead = dead(Slot::leftKnee);
  s.rightKneeDead = dead(Slot::rightKnee);
  s.leftForearmDead = dead(Slot::leftForearm);
  s.rightForearmDead = dead(Slot::rightForearm);
  s.leftLegForward = forward(Slot::leftLeg);
  s.rightLegForward = forward(Slot::rightLeg);
  auto released = [this](int slot) {
    const auto& p = stringParts[static_cast<size_t>(slot)];
    return p && p->boneReleased;
  };
  s.leftKneeReleased = released(Slot::leftKnee);
  s.rightKneeReleased = released(Slot::rightKnee);
  s.leftForearmReleased = released(Slot::leftForearm);
  s.rightForearmReleased = released(Slot::rightForearm);
  return s;
}

void StringCharacter::UpdateParts(float percent) {
  // Outside a finish the percent argument is ignored: a limb draws its own fillMultiplier, and the
  // damage pose is refreshed right after the flags may have changed.
  if (!IsFinish()) {
    for (auto& part : stringParts)
      if (part) part->SetFillAmount(part->fillMultiplier);
    if (CharacterAnimator* a = RunnerAnimator(characterManager())) a->UpdateAnimation(CurrentLimbState());
    return;
  }
  // The drain: group 0 empties first as percent falls from 1, then group 1, and so on.
  const int n = totalGroupParts;
  for (int i = 0; i < n; ++i) {
    // Group i owns the slice of percent from a down to b. With four groups and percent 0.9, group
    // 0 owns 1 to 0.75, is 40% through it and gets fill 0.6, while the later groups stay at 1. No
    // groups means no drain.
    float a = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    float b = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n);
    float fill = a == b ? 1.0f : 1.0f - Mathf::Clamp01((percent - a) / (b - a));
    for (auto& part : currentGroupParts[static_cast<size_t>(i)].groupParts)
      if (part) part->SetFillAmount(fill);
  }
}

// Recomputes how much size full growth adds, from 0.8 at upgrade level 1 to 1.2 at level 100. It
// changes maxScale alone; the overload with an argument applies it to the transform.
void StringCharacter::UpdateScale() {
  UpgradeManager* upgrades = Upgrades();
  int level = upgrades ? upgrades->scaleLevel : 1;
  float q = static_cast<float>(level - 1) / 99.0f;
  maxScale = q < 0.0f ? 0.8f : 0.8f + 0.4f * Mathf::Clamp01(q);
}

void StringCharacter::UpdateScale(float additionlScale) {
  CharacterManager* cm = characterManager();
  float extra = cm ? cm->additionalScale : 0.0f;
  float g = ScaleLevel();
  // 0.74 is the size without growth. At upgrade level 1 full growth adds 0.8, giving 1.54 before
  // the two extras.
  float s = extra + additionlScale + 0.74f + maxScale * g;
  GetTransform()->SetLocalScale(Vector3(s));
  if (CharacterAnimator* a = RunnerAnimator(cm)) a->UpdateGaintTarget(g);
}

// Average limb health over all eleven slots. Dismounted and missing limbs count as 0 but stay in
// the divisor, so ten whole limbs and one dismounted give about 0.91.
float StringCharacter::MultiPartsHealth() const {
  float sum = 0.0f;
  for (const auto& part : stringParts)
    if (part && !part->isDismounted) sum += part->fillMultiplier;
  return sum / static_cast<float>(kPartCount);
}

float StringCharacter::CurrentMultiPartsHealth() const {
  float sum = 0.0f;
  for (int slot = 0; slot < kMaxGroups; ++slot) {
    const StringPart* part = stringParts[static_cast<size_t>(slot)];
    if (part && !part->isDismounted) sum += part->fillMultiplier;
  }
  return sum / static_cast<float>(kPartCount);
}

// ---------------------------------------------------------------- yarn, healing, scissors

void StringCharacter::CollectYarn(GameObject* yarnObject, float) {
  if (!yarnObject) return;
  MeshRenderer* renderer = yarnObject->GetComponentInChildren<MeshRenderer>(true);
  // A yarn object without a renderer is left as it is: no colour, heal or growth, and it stays
  // active.
  if (!renderer) return;
  Color col = renderer->SharedMaterial() ? renderer->SharedMaterial()->GetColor(ShaderProprieties::BaseColor)
                                         : Color::White();
  if (myColorizer) {
    if (health < 1.0f)
      myColorizer->ReplaceColor(col, health);
    else
      myColorizer->InsertColor(col);
  }
  HealParts();
  // Heals run over half a second, so a limb whose heal has just begun is still below 1 here. The
  // shine needs a yarn collected when the limbs are already whole.
  if (MultiPartsHealth() == 1.0f)
    if (CharacterAnimator* a = RunnerAnimator(characterManager())) a->Shine(true);

  int n = PoolManager::agent ? PoolManager::agent->currentYarnCount : 0;
  LevelManager* lm = GameManager::agent ? GameManager::agent->levelManager.Get() : nullptr;
  // The level's yarn count sets how many pickups full growth takes. A count of 66 gives 33 in a
  // race and 60 elsewhere; the floor of 30 limits the step size and keeps the divisor above zero.
  if (lm && lm->isRaceLevel)
    n = n / 2;
  else
    n = static_cast<int>(std::nearbyint(static_cast<float>(n) / 1.1f));
  n = std::max(n, 30);

  float old = scaleTarget;
  // This may pass maxScaleReachingTime. DismountString clamps the target on its next living step,
  // and GrowthOf caps the thickness meanwhile.
  float next = scaleTarget + maxScaleReachingTime / static_cast<float>(n);
  tw::To([this] { return scale; }, [this](float v) { scale = v; }, next, 0.4f).From(old).SetTarget(this);
  scaleTarget = next;
  SetStringThikness(ThicknessFor(next), true);
  yarnObject->SetActive(false);
}

// Starts a heal on every damaged limb of the list, so a pair recovers together, and reports
// whether there was one.
bool StringCharacter::HealIfDamaged(std::initializer_list<int> slots) {
  bool healed = false;
  for (int slot : slots) {
    StringPart* part = stringParts[static_cast<size_t>(slot)];
    if (part && (part->killed || part->isDead)) {
      part->StopHealthDecrease(0.5f);
      healed = true;
    }
  }
  return healed;
}

void StringCharacter::HealParts() {
  // The || chain stops at the first entry that healed something, so one yarn repairs one entry,
  // body first and forearms last. A healing limb loses isDead once its fill rises, which lets a
  // later yarn move on to the next entry.
  HealIfDamaged({Slot::body}) || HealIfDamaged({Slot::belly}) ||
      HealIfDamaged({Slot::leftLeg, Slot::leftKnee}) || HealIfDamaged({Slot::rightLeg, Slot::rightKnee}) ||
      HealIfDamaged({Slot::head}) || HealIfDamaged({Slot::rightArm, Slot::leftArm}) ||
      HealIfDamaged({Slot::rightForearm, Slot::leftForearm});
}

void StringCharacter::CollectScrissors() {
  // Cuts the first group that still has a living limb. KillMe returns how long its limb drains,
  // and that becomes the next limb's delay: drains of 0.5 s and 0.4 s start at 0 and 0.5, and a
  // third limb would start at 0.9.
  for (auto& group : partsGroupsScrissors) {
    float delay = 0.0f;
    bool cut = false;
    for (auto& part : group.groupParts) {
      if (!part || part->isDead) continue;
      delay += part->KillMe(delay);
      cut = true;
    }
    if (cut) return;
  }
}

// ---------------------------------------------------------------- switches

void StringCharacter::SetStringThikness(float thickness, bool shouldRebuild) {
  for (auto& part : stringParts)
    if (part) part->SetStringTickness(thickness, shouldRebuild);
}

void StringCharacter::SetStringEmission(bool status) {
  for (auto& part : stringParts)
    if (part) part->SetEmitting(status);
}

void StringCharacter::SetColliders(bool value) {
  for (auto& c : childColliders)
    if (c) c->SetEnabled(value);
}

void StringCharacter::SetHealthListners(bool value) {
  // Starts at 1, so the first listener's object keeps its active state through these switches.
  for (size_t i = 1; i < myHealthListners.size(); ++i)
    if (myHealthListners[i]) myHealthListners[i]->GetGameObject()->SetActive(value);
}

void StringCharacter::ForcedRestoreCharacter() {
  for (auto& part : stringParts)
    if (part) part->ForceRestore();
}

void StringCharacter::RestoreDynamicMaterialParts() {
  for (auto& part : stringParts)
    if (part) part->RestorMyExMaterial();
}

void StringCharacter::Freeze(bool updateHealth) {
  CharacterManager* cm = characterManager();
  if (cm && cm->myRigidbody) cm->myRigidbody->SetIsKinematic(true);
  if (follower) follower->followSpeed = 0.0f;
  if (updateHealth) {
    // Health is zeroed directly, then one update runs at once so that death is handled now and not
    // at the next physics step.
    health = 0.0f;
    DismountString(0.0f, 0.0f);
  }
}

void StringCharacter::FallBones() {
  tw::Kill("Swinging");
  for (auto& part : stringParts)
    if (part) part->ReleaseBone(false);
}

void StringCharacter::OnRevive() {
  for (auto& part : stringParts)
    if (part) part->ForceRestore();
  // The ungrown size is shown for now. scale keeps its value, so the next figure update brings
  // back the growth already earned.
  GetTransform()->SetLocalScale(Vector3(0.74f));
  if (myAnimator) myAnimator->Play("Idle random");
  if (CameraMovement::agent) CameraMovement::agent->SetEnabled(true);
  SetStringThikness(0.135f, true);
}

void StringCharacter::OnReset() {
  SetColliders(true);
  SetHealthListners(true);
  // Forgetting the group count makes the finish drain loop empty until groups are collected again.
  totalGroupParts = 0;
  scale = 0.0f;
  health = 1.0f;
  scaleTarget = 0.0f;
  for (auto& part : stringParts)
    if (part) part->ResetMe();
  SetStringThikness(0.13f, false);
  for (auto& listener : myHealthListners)
    if (listener) listener->SetEnabled(true);
}

void StringCharacter::ReviveForOffer(float characterScale, float stringThikness) {
  GetGameObject()->SetActive(true);
  SetStringThikness(stringThikness, true);
  ForcedRestoreCharacter();
  GetTransform()->SetLocalScale(Vector3(characterScale));
  if (myAnimator) {
    myAnimator->SetFloat("Blend", 0.0f);
    myAnimator->Play("Idle random");
  }
}

// ---------------------------------------------------------------- finishes

void StringCharacter::SetConfigForRaceFinish() {
  if (follower) follower->SetEnabled(false);
  SetStringEmission(false);
}

void StringCharacter::SetConfigForRollFinish() {
  for (auto& part : stringParts)
    if (part) part->ReleaseBone(true);
  if (myAnimator) myAnimator->SetTrigger("Roll");
  if (follower) follower->SetEnabled(false);
  SetColliders(false);
  SetHealthListners(false);
  GetCurrentPartsToTear();
}

// Snapshots the groups to drain. Empty limbs, and groups with nothing left, are dropped so that no
// stretch of health passes without a visible change: seven groups with two empty leave five, each
// worth 0.2 of health.
void StringCharacter::GetCurrentPartsToTear() {
  currentGroupParts = {};
  totalGroupParts = 0;
  for (auto& group : partsGroups) {
    // The loader refuses more than kMaxGroups groups; a figure built in code stops at the limit.
    if (totalGroupParts >= kMaxGroups) break;
    PartsGroup live;
    for (auto& part : group.groupParts) {
      if (!part || part->fillMultiplier <= 0.0f) continue;
      if (part->isDead) part->StopHealthDecrease(0.5f);
      live.groupParts.push_back(part);
    }
    if (!live.groupParts.empty()) currentGroupParts[static_cast<size_t>(totalGroupParts++)] = std::move(live);
  }
}

void StringCharacter::UpdateRollFinishSequence(float newHealth, float additionalScale) {
  DismountString(newHealth, additionalScale);
  // The slider shows health after DismountString has capped it, not the raw argument.
  if (UIManager::agent) UIManager::agent->SetSlider(SliderType::HealthBarSlider, health);
}

// Mean of growth and limb health: half grown with all limbs whole scores 0.75.
float StringCharacter::CalculateBodyScore() const {
  return (ScaleLevel() + MultiPartsHealth()) * 0.5f;
}

// Mean of four 0..1 shares. Growth 0.5, whole limbs, scale level 1 and speed level 100 give (0.5 +
// 1 + 0 + 1) / 4 = 0.625. Without an upgrade manager the two upgrade shares are 0.
float StringCharacter::CalculateBodyGlobalScore() const {
  UpgradeManager* upgrades = Upgrades();
  float scaleUp = upgrades ? UpgradeFraction(upgrades->scaleLevel) : 0.0f;
  float speedUp = upgrades ? UpgradeFraction(upgrades->speedLevel) : 0.0f;
  return (ScaleLevel() + MultiPartsHealth() + scaleUp + speedUp) * 0.25f;
}

void PartsGroup::Describe(engine::Fields<PartsGroup>& f) {
  f.Field("groupParts", &PartsGroup::groupParts);
}

}  // namespace game
