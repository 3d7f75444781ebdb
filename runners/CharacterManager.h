#pragma once
// The player's runner hub: its links to the run, the animator driver, the rope figure, the
// vehicle and the power-ups; the run's state flags; and the runner's lifecycle: start on foot or
// riding, death by lost health or a fall, revive, the end of the yarn-roll finish, and the reset
// before every level. Every subsystem reaches it as GameManager::agent->characterManager.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/services/Trajectory.h"

namespace game {

class CharacterAnimator;
class CharacterMovement;
class PowerUpsController;
class StringCharacter;
class StringMotocycle;
class StringPart;

class CharacterManager : public engine::Behaviour {
 public:
  engine::Ref<game::CharacterMovement> CharacterMovement;
  engine::Ref<game::CharacterAnimator> CharacterAnimator;
  engine::Ref<game::StringCharacter> StringCharacter;
  engine::Ref<game::StringMotocycle> StringMotocycle;
  engine::Ref<game::PowerUpsController> PowerUpsController;
  engine::Ref<engine::SphereCollider> bigYarnCollider;
  engine::Ref<engine::CapsuleCollider> characterCollider;
  engine::Ref<engine::BoxCollider> groundCollider;
  std::shared_ptr<engine::Material> characterMaterial;
  std::shared_ptr<engine::Material> feverMaterial;
  engine::Ref<engine::Rigidbody> myRigidbody;
  bool isGameOver = false;
  bool isPlaying = false;
  bool isInvincible = false;
  bool pauseRunning = false;
  float additionalScale = 0.0f;

  void UpdateScale();
  void UpdateNormal();
  void UpdateFixed();
  void StartPlaying();
  void StartWithMoto(bool fromMainMenu);
  void Revive();
  void Die(bool isFalling);
  void ResetMy();
  void TerminateRollFinish(float finalRunScore);
  // The box around the figure's head and every live limb near the runner's root: the roll finish
  // and the siege size their effects by it. The local variant unites the renderers' local boxes.
  engine::Bounds CalculateBounds() const;
  engine::Bounds CalculateLocalBounds() const;

  static void Describe(engine::Fields<CharacterManager>& f);

 protected:
  void Start() override;

 private:
  engine::Bounds FigureBounds(bool local) const;
};

// The limb that unwinds into the swing rope (the right forearm), or null.
StringPart* SwingRopeLimb(const CharacterManager* manager);

// The runner's scale from the scale upgrade's level: 0.74 at level 1 (or below), 0.89 from 100.
float AdditionalScaleForLevel(int scaleLevel);

// Sets the runner's rigid-body velocity: the launch component the jumps look for.
class RunnerLauncher : public engine::Behaviour, public engine::Launcher {
 public:
  bool Launch(const engine::Vector3& velocity) override;
  static void Describe(engine::Fields<RunnerLauncher>&) {}
};

// Marks the runner's body collider object.
class CharacterCollider : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<CharacterCollider>&) {}
};

}  // namespace game
