#include "runners/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/RunnerStandIns.h"

namespace game {

void RegisterRunnerComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<CharacterManager>("CharacterManager");
  r.Register<CharacterMovement>("CharacterMovement");
  r.Register<CharacterGravity>("CharacterGravity");
  r.Register<CharacterAnimator>("CharacterAnimator");
  r.Register<CharacterCollider>("CharacterCollider");
  r.Register<RunnerLauncher>("RunnerLauncher");
  r.Register<PowerUpsController>("PowerUpsController");
}

}  // namespace game
