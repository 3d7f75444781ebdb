/*
 * Turns a touched pickup into its effect: OnTriggerEnter reads the pickup's kind, starts the
 * matching effect and hides the pickup. A timed effect switches on its visuals and flags at once,
 * then leaves a delayed call to undo them. Fever and shield both write the character's
 * isInvincible flag and the shield2 object, so a change to one affects the other. Slow motion
 * works on the global time scale, with its tweens grouped under one id so they can be cancelled
 * together.
 */
#include "runners/PowerUpsController.h"

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "customization/VehicleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Show.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenId.h"
#include "rope/StringCharacter.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/MagnetPowerup.h"
#include "services/Ads_Manager.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::Show;

namespace {
// The vehicle manager's list: 1 is the skateboard.
constexpr int kSkateboard = 1;
const tw::TweenId kSlowMoId("powerups_slowmo");
const tw::TweenId kSpeedLinesId("powerups_speedlines");

void SetSpeedLines(float amount) {
  if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(amount);
}

void ShowIcon(float time, PowerUps kind) {
  if (UIManager* ui = UIManager::agent.Get()) ui->ShowPowerUpIcon(time, kind);
}
}  // namespace

void PowerUpsController::Describe(engine::Fields<PowerUpsController>& f) {
  f.Field("isFever", &PowerUpsController::isFever)
      .Field("feverMaterial", &PowerUpsController::feverMaterial)
      .Field("characterRenderers", &PowerUpsController::characterRenderers)
      .Field("defaultPowerUpTime", &PowerUpsController::defaultPowerUpTime)
      .Field("feverLine", &PowerUpsController::feverLine)
      .Field("magnetRange", &PowerUpsController::magnetRange)
      .Field("isShieldActive", &PowerUpsController::isShieldActive)
      .Field("shield2", &PowerUpsController::shield2)
      .Field("_magnetPowerup", &PowerUpsController::_magnetPowerup);
}

// Prefers the game manager's character and falls back to one on this object; the result can be
// null, so callers check it.
CharacterManager* PowerUpsController::CharacterController() const {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->characterManager) return gm->characterManager.Get();
  return GetComponent<CharacterManager>();
}

void PowerUpsController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* pickup = other.GetGameObject();
  // A taken pickup is switched off at the end of this method, so a later contact finds it inactive
  // and stops here.
  if (!pickup->CompareTag("Powerup") || !pickup->ActiveSelf()) return;
  auto* power = pickup->GetComponent<PowerUp>();
  if (!power) return;
  // A runner that died or finished is past its run: a pickup it still brushes does nothing.
  CharacterManager* manager = CharacterController();
  GameManager* gm = GameManager::agent.Get();
  if ((manager && manager->isGameOver) || (gm && gm->isFinish)) return;
  PowerUps type = power->type;
  AudioController::PlaySFX(type == PowerUps::Key ? SFX_Type::CollectedKey : SFX_Type::PowerUp);
  switch (type) {
    case PowerUps::Fever:
      ActivateFever(defaultPowerUpTime);
      break;
    case PowerUps::Magnet:
      ActivateMagnet(defaultPowerUpTime);
      break;
    case PowerUps::Shield:
      ActivateSheield(defaultPowerUpTime);
      break;
    case PowerUps::Slowmo:
      ActivateSlowMo(defaultPowerUpTime);
      break;
    case PowerUps::Key:
      if (UIManager* ui = UIManager::agent.Get()) ui->AddKey(pickup->GetTransform()->Position());
      break;
    case PowerUps::Pill_Blue:
    case PowerUps::Pill_Red:
    case PowerUps::Pill_Rainbow:
      TakePill(pickup, type);
      break;
  }
  pickup->SetActive(false);
}

void PowerUpsController::TakePill(engine::GameObject* pickup, PowerUps type) {
  // A pill whose holder was switched off through its sibling can still be active itself, so this
  // check covers the whole hierarchy.
  if (!pickup->ActiveInHierarchy()) return;
  // The pill's holder goes first, so its other pill cannot be taken too.
  if (engine::Transform* holder = pickup->GetTransform()->Parent()) holder->GetGameObject()->SetActive(false);
  CharacterManager* manager = CharacterController();
  if (type == PowerUps::Pill_Blue) {
    if (manager && manager->CharacterMovement) manager->CharacterMovement->PropulsateForward(50.0f, 2.0f);
    SetSpeedLines(5.0f);
    // Killed before the new fade starts, so an older fade cannot keep writing its own amounts
    // alongside it.
    tw::Kill(kSpeedLinesId);
    // The getter and setter share this value and outlive the method, so it lives on the heap; the
    // fade takes it from 5 to 0 in one second.
    auto lines = std::make_shared<float>(5.0f);
    tw::To([lines] { return *lines; },
           [lines](float v) {
             *lines = v;
             SetSpeedLines(v);
           },
           0.0f, 1.0f)
        .SetId(kSpeedLinesId);
  } else if (type == PowerUps::Pill_Red) {
    if (manager && manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
    ActivateSheield(5.0f);
  } else {
    FeverOnSkateboard(defaultPowerUpTime);
  }
}

void PowerUpsController::ActivateFever(float time) {
  isFever = true;
  Show(shield2, false);
  CharacterManager* manager = CharacterController();
  if (manager) manager->isInvincible = true;
  ShowIcon(time, PowerUps::Fever);
  if (manager && manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
  if (manager && manager->CharacterAnimator) manager->CharacterAnimator->SetFeverRunStyle(true);
  Show(feverLine, true);
  int looks = 0;
  // Without a fever material the limbs keep their look and the log reports 0.
  if (feverMaterial)
    for (auto& r : characterRenderers)
      if (r) {
        r->SetSharedMaterial(feverMaterial);
        ++looks;
      }
  engine::LogF("PowerUps: fever for ", time, " s, ", looks, " limbs in the fever look");
  // Kept as designed: a second fever does not extend the first, whose timer ends both.
  engine::Ref<PowerUpsController> self(this);
  // The component may be gone when the delay ends, so the callback holds a reference it can test
  // instead of a bare this.
  tw::DelayedCall(time, [self] {
    if (!self) return;
    self->DisableFever();
  }).SetTarget(this);
}

// Undoes fever whether or not one is running; only the log line depends on isFever.
void PowerUpsController::DisableFever() {
  if (isFever) engine::LogF("PowerUps: fever over");
  CharacterManager* manager = CharacterController();
  if (manager && manager->CharacterAnimator) manager->CharacterAnimator->SetFeverRunStyle(false);
  isFever = false;
  SetSpeedLines(0.0f);
  if (manager) manager->isInvincible = false;
  Show(feverLine, false);
  if (manager && manager->StringCharacter) manager->StringCharacter->RestoreDynamicMaterialParts();
}

void PowerUpsController::ActivateMagnet(float time) {
  engine::LogF("PowerUps: magnet for ", time, " s");
  Show(magnetRange, true);
  ShowIcon(time, PowerUps::Magnet);
  engine::Ref<engine::GameObject> range = magnetRange;
  tw::DelayedCall(time, [range] {
    if (range) range->SetActive(false);
  }).SetTarget(this);
}

void PowerUpsController::ActivateSheield(float time) {
  // A shield taken while one is up restarts the countdown; the old call would otherwise drop the
  // new shield early. With 10 s shields taken at 0 s and 4 s, protection ends at 14 s, not at 10
  // s.
  if (isShieldActive) shieldTweenId.Kill();
  isShieldActive = true;
  Show(shield2, true);
  if (CharacterManager* manager = CharacterController()) manager->isInvincible = true;
  ShowIcon(time, PowerUps::Shield);
  engine::Ref<PowerUpsController> self(this);
  shieldTweenId = tw::DelayedCall(time, [self] {
    if (!self) return;
    Show(self->shield2, false);
    self->isShieldActive = false;
    if (CharacterManager* manager = self->CharacterController()) manager->isInvincible = false;
  });
  shieldTweenId.SetTarget(this);
}

void PowerUpsController::EaseTimeScale(float to) {
  tw::To([] { return engine::Time::TimeScale(); },
         [](float v) {
           // An ad or the platform paused the game meanwhile: the pause wins.
           if (Ads_Manager::isPlayingAd || engine::Time::TimeScale() == 0.0f) return;
           engine::Time::SetTimeScale(v);
         },
         to, 0.2f)
      .SetUpdate(true)
      .SetId(kSlowMoId);
}

// The given time is halved into real seconds: a 10 s pickup gives 5 s at half speed, about 2.5 s
// of game time. The icon gets the halved value too, so its countdown matches.
void PowerUpsController::ActivateSlowMo(float time) {
  float real = time * 0.5f;
  // Drops both the pending ease and the pending return call of an earlier slow motion, as both
  // carry this id; the old return would otherwise speed the game up too soon.
  tw::Kill(kSlowMoId);
  // Left alone during an ad or at scale 0, since writing 0.5 would set a paused game moving.
  if (!Ads_Manager::isPlayingAd && engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(0.5f);
  EaseTimeScale(0.5f);
  engine::Ref<PowerUpsController> self(this);
  engine::LogF("PowerUps: slow motion, time scale ", engine::Time::TimeScale(), " for ", real, " s");
  tw::DelayedCall(real, [self] {
    if (!self) return;
    if (Ads_Manager::isPlayingAd || engine::Time::TimeScale() == 0.0f)
      engine::LogF("PowerUps: slow motion over during a pause; the game stays paused");
    else
      engine::LogF("PowerUps: slow motion over, easing back to time scale 1");
    // The ease repeats the pause test at each step, so starting it during a pause does not resume
    // the game.
    self->EaseTimeScale(1.0f);
  }).SetId(kSlowMoId);
  ShowIcon(real, PowerUps::Slowmo);
}

void PowerUpsController::FeverOnSkateboard(float time) {
  // Fever comes first and restores the figure; the vehicle is then equipped before the animator
  // mounts it.
  ActivateFever(time);
  if (VehicleManager::agent) VehicleManager::agent->EquipTomporaryVehicle(kSkateboard);
  CharacterManager* manager = CharacterController();
  if (manager && manager->CharacterAnimator) manager->CharacterAnimator->GetOnBike();
}

void PowerUpsController::ActivateSkateboardFeverMode() {
  FeverOnSkateboard(15.0f);
}

void PowerUpsController::ActivateRopeBike() {
  CharacterManager* manager = CharacterController();
  if (manager && manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
  ActivateFever(15.0f);
}

void PowerUpsController::DisablePowerUps() {
  // The slow-motion eases still pending would set half speed again after this.
  tw::Kill(kSlowMoId);
  if (!Ads_Manager::isPlayingAd && engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(1.0f);
  Show(magnetRange, false);
  // Called even without a fever, because it also clears the invincibility a shield has set.
  DisableFever();
  if (UIManager* ui = UIManager::agent.Get()) ui->DisablePowerupIcons();
  Show(shield2, false);
  // Hiding the range does not empty its list, so that is done here; listed objects still active
  // would otherwise be pulled again by the next magnet.
  if (_magnetPowerup) _magnetPowerup->ResetRange();
}

}  // namespace game
