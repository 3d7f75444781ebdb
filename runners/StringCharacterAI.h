#pragma once
// The race opponent: a second rope figure of eleven limbs that runs the race track on its own
// follower. It is not ticked by the engine: the dispatcher calls _Update every frame and
// _FixedUpdate every physics step. Every `changePositionRate` seconds it picks a sideways target
// (toward yarn and the big rope, round the ground past an obstacle), eases toward it between side
// walls, grows with yarn, shrinks on brick walls and torn limbs, heals in a fixed order, jumps on
// pads, swings on ropes, and on the race finish either cries (the player was first) or dances and
// makes the player lose.
//
//   opponent->ResetMy();       // level set-up, before it is placed on the track
//   opponent->StartPlaying();  // the race starts
//   // ... touching "Race Finish" ends its race: GameManager::finishedRaceFirst tells who won.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "rope/BodyPart.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Collider;
class Rigidbody;
class SplineFollower;
}  // namespace engine

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class CharacterGravity;
class CostumePuppet;
class HealthListner;
class StringPart;
struct NamesModel;

class StringCharacterAI : public engine::Behaviour {
 public:
  static constexpr int kPartCount = 11;
  static constexpr int kProbeCount = 10;
  static constexpr int kSeenColliders = 10;

  float maxScaleReachingTime = 0.0f;
  float maxScale = 0.0f;
  engine::Ref<CostumePuppet> costume;
  engine::Ref<engine::ui::Text> my_username;
  bool isPlaying = false;
  bool shouldDie = true;
  std::array<engine::Ref<StringPart>, kPartCount> stringParts;
  float health = 1.0f;
  float scaleTarget = 0.0f;
  float scale = 0.0f;
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<engine::CapsuleCollider> characterCollider;
  engine::Ref<engine::Rigidbody> myRigidbody;
  float minX = -2.7f;
  float maxX = 2.7f;
  engine::Ref<engine::SplineFollower> follower;
  float healthTarget = 1.0f;
  engine::Ref<engine::Transform> textPoint;
  bool pauseRunning = false;
  bool isSwinging = false;
  bool isSliding = false;
  std::array<engine::Vector3, kPartCount> _partsOriginalScale{};
  float _initialSpeed = 0.0f;
  bool gameOver = false;
  engine::Ref<engine::Transform> hangPoint;
  float swingRopeLenght = 0.0f;
  float swingLandPoint = 0.0f;
  float swingTime = 0.0f;
  float runBlend = 0.0f;
  float damage = 0.0f;
  std::vector<engine::Ref<StringPart>> swingRopeParts;
  std::unordered_map<BodyPart, engine::Ref<StringPart>> bodyDictionary;
  engine::Ref<engine::ui::Slider> mySlider;
  uint32_t aiLayerMask = 0;
  float changePositionRate = 0.0f;
  float lastChangedPosition = 0.0f;
  std::array<engine::Ray, kProbeCount> rays{};
  // Filled by each steering decision and read within it only.
  std::array<engine::Collider*, kSeenColliders> obstacles{};
  float xPosition = 0.0f;
  bool startedSwing = false;
  std::vector<engine::Ref<HealthListner>> myHealthListners;
  // The opponent's own ground sensor, told while it swings.
  engine::Ref<game::CharacterGravity> characterGravity;
  // The rival names the label is drawn from when the siege finish does not provide them.
  std::shared_ptr<NamesModel> namesModel;
  // Local scale to return to (RevertToScale).
  engine::Vector3 cachedScale{0.74f};

  // Called by the level and the dispatcher.
  void StartPlaying();
  void ResetMy();
  virtual void _Update();
  virtual void _FixedUpdate();

  // The figure.
  void SetStringThikness(float thickness);
  void SetStringEmission(bool status, bool forceStop);
  void UpdateParts(float percent);
  void UpdateAnimation();
  void DismountString();
  void HealParts();
  float MultiPartsHealth() const;
  float PartsHealthJump() const { return MultiPartsHealth(); }
  // Growth g in 0..1 and the rope thickness a growth value stands for.
  float Growth() const;
  float ThicknessFor(float value) const;
  // The run speed an undamaged, ungrown opponent starts the race with, from the speed upgrade level.
  static float InitialSpeedFor(int speedLevel);

  // Steering and running.
  void HandleAI();
  void CheckForWalls();
  void CheckForPushWall() { CheckForWalls(); }
  void PropulsateAt(const engine::Vector3& position, float targetPercent, float time);
  void Swing(float landPoint, float swingTime, engine::Transform* hangP);
  void ThrowSwingRope();
  void StartSwinging();
  void PauseRunning() { pauseRunning = true; }
  void UnpauseRunning() { pauseRunning = false; }
  bool isGrounded() const { return true; }

  // The race's end for the opponent: cries when the player was first, else dances and the player loses.
  void ReachRaceFinish();
  void Die();
  void Freeze(bool updateHealth);
  void FallBones();
  void RevertToScale();
  void DecressScale() { scaleTarget = std::max(scaleTarget - 0.2f, 0.0f); }

  // The runner's roll clip reports its pose to the player's animator driver; the opponent only
  // plays it, so its events are received and nothing more.
  void RollClipEvent() {}

  static void Describe(engine::Fields<StringCharacterAI>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void ShowLabel(bool shown);
  void PlaceLabel();
  const NamesModel* RivalNames() const;
  void SetFollowSpeed(float speed);
  float FollowSpeed() const;
  void UpdateRunSpeed(float step);
  float ToFollowerX(const engine::Vector3& world) const;
  float ObstacleTarget(engine::Collider& obstacle);
  void CollectYarn(engine::GameObject* pickup);
  void CollectSuperRope(engine::GameObject* pickup);
  void HitBrickWall(engine::GameObject* wall);
  void EnterJumpZone(engine::GameObject* zone);
  void EnterSwingTrigger(engine::GameObject* trigger);
  void HealPart(StringPart* part);
  bool HealLost(std::initializer_list<int> slots);
  void EndSwing();
  StringPart* SwingLimb() const;
};

}  // namespace game
