#pragma once
// The one place the runners' per-frame and per-physics-step work is driven from, in a fixed
// order. Switching it off freezes the player, the rope figure, the opponent, the magnet pull, the
// vehicle's wheels and the follow camera at once (the shops and skin offers do, to show the figure).

#include "core/CameraMan.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "runners/StringMotocycle.h"

namespace game {

class MagnetPowerup;
class StringCharacterAI;

class GlobalUpdateManager : public engine::Behaviour {
 public:
  static inline engine::Ref<GlobalUpdateManager> agent;
  engine::Ref<StringCharacterAI> _stringCharacterAI;
  engine::Ref<MagnetPowerup> _magnetPowerup;
  bool iGotVeh = false;
  engine::Ref<CameraMovement> _cameraMovement;

  StringMotocycle* stringMoto() const { return _stringMotocycle.Get(); }
  // The vehicle's full equip sets it; a temporary vehicle leaves it, so its step is not driven here.
  void SetStringMoto(StringMotocycle* moto) {
    _stringMotocycle.Reset(moto);
    iGotVeh = moto != nullptr;
  }

  static void Describe(engine::Fields<GlobalUpdateManager>& f);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Ref<StringMotocycle> _stringMotocycle;
};

}  // namespace game
