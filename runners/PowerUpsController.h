#pragma once
// The runner's power-ups: receives the pickups and runs their effects (fever, magnet, shield, slow
// motion, keys and the three pills), offers the fever starts of the rewarded and offline-earnings
// starts, and ends every effect when a finish begins or the runner is reset. Every timer runs on
// unscaled time, so slow motion does not stretch the others.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "runners/PowerUp.h"

namespace game {

class CharacterManager;
class MagnetPowerup;

class PowerUpsController : public engine::Behaviour {
 public:
  bool isFever = false;
  std::shared_ptr<engine::Material> feverMaterial;
  std::vector<engine::Ref<engine::Renderer>> characterRenderers;
  float defaultPowerUpTime = 10.0f;
  engine::Ref<engine::GameObject> feverLine;
  engine::Ref<engine::GameObject> magnetRange;
  engine::tween::Tween shieldTweenId;
  bool isShieldActive = false;
  engine::Ref<engine::GameObject> shield2;
  engine::Ref<game::MagnetPowerup> _magnetPowerup;

  void OnTriggerEnter(engine::Collider& other) override;

  void ActivateFever(float time);
  void ActivateMagnet(float time);
  void ActivateSheield(float time);
  // Half speed for half of `time` (real seconds), eased in and out.
  void ActivateSlowMo(float time);
  void ActivateSkateboardFeverMode();
  void ActivateRopeBike();
  void DisableFever();
  // Ends every effect: the finishes call it as they begin, the runner's reset too.
  void DisablePowerUps();
  CharacterManager* CharacterController() const;

  static void Describe(engine::Fields<PowerUpsController>& f);

 private:
  void TakePill(engine::GameObject* pickup, PowerUps type);
  void FeverOnSkateboard(float time);
  // Eases the time scale from the scale in force to `to`; a pause (scale 0, an ad) is never undone.
  void EaseTimeScale(float to);
};

}  // namespace game
