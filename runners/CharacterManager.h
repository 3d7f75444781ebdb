#pragma once
// The player's runner hub. Stand-in: the runner subsystem replaces it; until then it keeps the
// flags the game state reads and does nothing else.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "rope/StringCharacter.h"

namespace game {

class CharacterMovement;

class CharacterManager : public engine::Behaviour {
 public:
  bool isPlaying = false;
  bool isGameOver = false;
  bool isInvincible = false;
  bool pauseRunning = false;
  float additionalScale = 0.0f;
  int deaths = 0;
  engine::Ref<game::CharacterMovement> CharacterMovement;
  engine::Ref<game::StringCharacter> StringCharacter;
  engine::Ref<engine::Rigidbody> myRigidbody;

  void StartPlaying() { isPlaying = true; }
  void ResetMy() {
    isPlaying = false;
    isGameOver = false;
  }
  void UpdateNormal() {}
  // The figure's physics step (its health and growth), as the runner hub will drive it.
  void UpdateFixed() {
    if (StringCharacter) StringCharacter->_FixedUpdate();
  }
  void StartWithMoto(bool) {}
  void Die(bool) {
    ++deaths;
    isGameOver = true;
  }

  static void Describe(engine::Fields<CharacterManager>& f) {
    f.Field("CharacterMovement", &CharacterManager::CharacterMovement)
        .Field("StringCharacter", &CharacterManager::StringCharacter)
        .Field("myRigidbody", &CharacterManager::myRigidbody);
  }
};

// Stand-in for the spline running: the game state reads whether the player died by falling, the
// follow camera whether the runner rides the vehicle and stands on ground.
class CharacterMovement : public engine::Behaviour {
 public:
  bool deadByFall = false;
  bool isOnBike = false;
  bool grounded = true;
  bool isGrounded() const { return grounded; }
};

}  // namespace game
