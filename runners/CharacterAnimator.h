#pragma once
// Drives the runner's animator from the game state: damage poses from lost limbs, run speed,
// slides, jumps, swings and rolls, the fever run style, the vehicle's lean and wheelie, death and
// reset. It mounts and dismounts the equipped vehicle and answers the animation events of the
// runner's clips (ThrowSwingRope, RollingEndedEvent, ReportRollPoseEvent).

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

struct LimbState;
class CharacterManager;
class CharacterMovement;

struct DamagePose {
  bool fullBody = false;
  bool noLegs = false;
  bool oneLeg = false;
  bool noHands = false;
  float damage = 0.0f;  // the speed penalty on foot
  int closestLeg = 0;   // 1 when the left leg is the one further forward
};

DamagePose ComputeDamagePose(const LimbState& limbs);

class CharacterAnimator : public engine::Behaviour {
 public:
  static int Climbing();
  static int Blend();
  static int Sliding();
  static int IsGrounded();
  static int GiantTargetPropriety();
  static int GetOutOfBike();
  static int Tilt();

  engine::Ref<engine::Animator> myAnimator;
  bool isShining = false;
  bool createdRope = false;
  bool didWheelie = false;
  bool isInRollPose = false;
  int _currentMotocycle = 0;
  bool isRolling = false;

  int CurrentVehicle() const { return _currentMotocycle; }
  void SetCurrentVehicle(int id);

  void UpdateAnimation(const LimbState& limbs);
  void GetOnBike();
  void GetRidOfBike(bool destroyStrings);
  void DoAWheelie();
  void FitCharacterToMoto();
  void SetSlideingPose(bool status);
  void SetGrounded(bool status);
  void SetMotocycleTilt(float tilt);
  void SetSwingingPose();
  void SwingEndedEvent();
  void SetJumpPose();
  void SetRollAfterJump();
  void SetFeverRunStyle(bool status);
  void UpdateGaintTarget(float value);
  void ApplyRootMotion(bool status);
  void Dance();
  // The shine sweep over the figure's material (or, with replaceMaterial, every limb's).
  void Shine(bool replaceMaterial);
  void OnDie();
  void OnReset();
  // Animation events.
  void ThrowSwingRope();
  void RollingEndedEvent();
  void ReportRollPoseEvent();

  static void Describe(engine::Fields<CharacterAnimator>& f);

 protected:
  void Awake() override;

 private:
  CharacterManager* Manager() const;
  CharacterMovement* Movement() const;
};

}  // namespace game
