#pragma once
// The player's run along the track. A spline follower carries the runner's mount; the runner sits
// in the follower's frame, its local x the sideways offset steered by a finger drag and bounded
// by side walls found with rays, its local y held on the track while grounded. The physics step
// sets the follow speed (on foot, sliding, stopping, in fever, riding); the frame step reads the
// finger, the air time and the fall death. Jump-pad and boost launches fly a ballistic arc while
// a tween carries the follower's percent; a swing hangs the runner under a rope's hang point while
// a tween carries the percent to the landing point.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/spline/SplineFollower.h"

namespace game {

class CharacterManager;
class CharacterGravity;

class CharacterMovement : public engine::Behaviour {
 public:
  // Identifier of the shader property "_Offset".
  static int Offset();

  bool isSlideing = false;
  bool isSwinging = false;
  engine::Ref<engine::GameObject> fakeGround;
  bool canMove = false;
  float xMovement = 0.0f;
  float _initialSpeed = 0.0f;
  float screenSize = 0.0f;
  float sensivity = 380.0f;
  float movementDamp = 33.0f;
  float tilt = 0.0f;
  std::array<engine::RaycastHit, 1> wallHits{};
  uint32_t wallsLayerMask = 0;
  float damage = 0.0f;
  bool startedSwing = false;
  bool deadByFall = false;
  float minX = -2.7f;
  float maxX = 2.7f;
  bool isOnBike = false;
  float speedlaneBoost = 0.0f;
  float onMotoTime = 0.0f;
  engine::Ref<engine::SplineFollower> follower;
  float inAirTime = 0.0f;
  float smoothStart = 0.0f;
  bool shouldStopSmooth = false;
  // Swings.
  bool wasOnBike = false;
  float swingRopeLenght = 0.0f;
  float swingLandPoint = 0.0f;
  float swingTime = 0.0f;
  engine::Ref<engine::Transform> hangPoint;

  void _Update();
  void _FixedUpdate();
  void OnStartPlaying();
  void OnDie();
  void OnReset();
  void PauseRunning();
  void UnpauseRunning();
  void MoveCharacter(bool setZPosition);
  void CheckForWalls();
  bool IsInRange() const;
  void UpdateRotation(const engine::Vector3& forwardVector);
  void CheckForSlidingZone();
  void UpdateFollowerSpeed();
  bool isGrounded();
  void Calibrate();

  void PropulsateAt(const engine::Vector3& position, float targetPercent, float time);
  void PropulsateForward(float forwardDistance, float time);
  void Swing(float landPoint, float swingTime, engine::Transform* hangP);
  // Raised by the swing animation once the rope was thrown.
  void StartSwinging();

  static void Describe(engine::Fields<CharacterMovement>& f);

 protected:
  void Start() override;

 private:
  CharacterManager* Manager() const;
  CharacterGravity* Gravity() const;
  void SetFollowSpeed(float speed);
  float FollowSpeed() const;
  void SetLayer1Weight(float weight);
  float Layer1Weight() const;
  void DecaySpeedlaneBoost(float dt);
  bool PrimaryPointerDown() const;
  // Tweens the follower's percent over `duration` in physics steps.
  void TweenPercent(double to, float duration);
  void RootMotionAfter(float delay);
  void EndSwing();
  // Draws the swing rope from the right hand toward the hang point, when one was thrown.
  void RedrawSwingRope();
  // A debug line each second of real time while the runner plays: how far along the track it is on
  // both clocks, so a slow motion shows as half the distance per real second.
  void LogRunProgress(float unscaledDt);

  float progressLogWait_ = 0.0f;
};

}  // namespace game
