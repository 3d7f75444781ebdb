#pragma once
// The castle siege, the finish of every castle level. The figure curls into a rope ball (a figure
// on the vehicle stays mounted), climbs the launch ramp, and at the shoot point is launched along
// a ballistic arc at the enemy castle; a drag offsets it from the arc. The first castle piece it
// touches, or the end of the arc, sets off the one explosion of the engage, whose damage pays
// hammers and picks the next screen: attack again, or raid the fallen castle.
//
// Within a physics step the game's FixedUpdates run before the fixed-update tweens (the engine's
// frame order), so the ball reads the arc point the path tween reached in the previous step and
// the path's completion explodes at the ball's own position.

#include <vector>

#include "finishes/FinishHandler.h"
#include "platform/core/Curves.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Singleton.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class SplineComputer;
}  // namespace engine
namespace engine::ui {
class Slider;
class Text;
class UIParticleImage;
}  // namespace engine::ui

namespace game {

class EnemyCastleManager;
class IslandLoot;
class SphereCastExplosion;

class FinishCastleAttack : public FinishHandler {
 public:
  static inline engine::Ref<FinishCastleAttack> agent;

  // --- authored ---
  engine::Ref<engine::SplineComputer> finishLaneSpline;  // the launch ramp
  engine::Ref<engine::Transform> shootPoint;             // launched once the figure's z reaches it
  engine::Ref<engine::Transform> shootTarget;            // the aim point on the castle
  // Where the enemy castle stands behind this finish; it is moved there while not engaged.
  engine::Ref<engine::Transform> castleAnchor;
  engine::Ref<EnemyCastleManager> castleManager;
  engine::Ref<SphereCastExplosion> explosionManager;
  float time = 2.5f;  // flight time that shapes the arc
  float sensivity = 75.0f;
  engine::AnimationCurve additionalScaleEase;  // body score to the ball's extra scale
  engine::SceneEvent onEngage;
  std::vector<engine::Ref<engine::Transform>> multipliersTargets;  // boost targets, at least two
  engine::Ref<engine::GameObject> castleViewCamera;
  engine::Ref<engine::GameObject> raidViewCamera;
  engine::Ref<engine::GameObject> castlePlayerCanvas;
  engine::Ref<IslandLoot> islandLoot;
  engine::Ref<engine::ui::Slider> healthBar;
  engine::Ref<engine::AudioSource> castleBreakSFX;
  engine::Ref<engine::GameObject> buyUpgradesNotification;  // a popup with a text below it
  // Shown exactly while the ball flies and a drag steers it, so scripted players know when to drag.
  engine::Ref<engine::GameObject> flightSignal;
  std::vector<engine::Ref<engine::ParticleSystem>> emojis;  // 0..3 by damage, 4 for a fall
  engine::Ref<engine::ui::UIParticleImage> hammerParticles;
  engine::Ref<engine::ui::Text> rv_scale;
  engine::Ref<engine::ui::Text> rv_force;

  // --- state ---
  float speedMultiplier = 1.0f;
  float rotationMultiplier = 1.0f;
  float currentBallY = 0.0f;
  engine::Ref<engine::Transform> auxTransform;  // travels the arc; the ball follows it
  bool shouldShoot = false;
  bool reachedEnd = false;
  float lastPercent = 0.0f;
  bool settedUpCollider = false;
  engine::Bounds initialBounds;
  engine::Vector3 movementDirection{0.0f, 0.0f, 1.0f};  // the ramp's forward and up at the ball,
  engine::Vector3 upVector{0.0f, 1.0f, 0.0f};           // read by the follow camera on the ramp
  float distanceToTarget = 0.0f;
  std::vector<engine::Vector3> arc;  // the points the arc's path runs through, from the launch on
  bool isTargetsActive = false;
  engine::Vector3 offset{0.0f};        // the player's drag
  engine::Vector3 smoothOffset{0.0f};  // the part of it applied
  float screenSize = 0.0f;
  bool exploded = false;
  bool shouldRespawnCastle = false;
  float lastHealth = 1.0f;
  float damageDone = 0.0f;  // health lost to the last explosion, 0 to 1
  int explosionCount = 0;   // explosions since creation, one per engage
  // The boost targets' dice; the engine's generator when null.
  engine::Random* random = nullptr;

  // --- the siege ---
  void SetRopeBallPose();
  void ActivateBoostTargets();
  void DeactivateBoostTargets();
  bool TouchedAnyPiece(const engine::Bounds& characterBounds) const;
  void ExplodeCastle(const engine::Vector3& contactPoint, float radiusPercent);
  void CollectHammers(const engine::Vector3& contactPoint);
  void CheckNextScreenAfterCastleHit();
  void ShowNotification(const std::string& text);
  float GetCurrentPlayerExplosionRadius() const;
  void GetCastle();
  void Calibrate();
  void SkipMoreShovelRV() {}
  // The path's completion: the ball explodes where the arc ended.
  void OnArcEnd();

  // --- the rules, without a scene ---
  static float LaunchDuration(int speedLevel);
  // The drag applied to an offset: x clamped to +-25 (+-30 in group 2), y to -8..105, z 0.
  static engine::Vector3 DragOffset(const engine::Vector3& offset, const engine::Vector2& delta,
                                    float screenSize, float sensivity, int abGroup);
  // The explosion radius of groups 0 and 1 (and group 2 before its boosts): E is the castle
  // model's upgrade efficiency level.
  static float ExplosionRadius(int efficiencyLevel, int scaleLevel, int speedLevel, int forceLevel,
                               float radiusPercent, int abGroup);
  // One physics step of the ball's height on the ramp. While the ramp sample's percent is past the
  // highest reached, y closes on the sample's y + the ball's half-height by clamp01(15 dt) and that
  // becomes the ball's height and percent; otherwise y settles toward the kept height by
  // clamp01(2 dt). `y` is the new height; the state passed in is not touched.
  struct RampHeight {
    float currentBallY = 0.0f;
    float lastPercent = 0.0f;
    float y = 0.0f;
  };
  static RampHeight RampHeightStep(float y, float sampleY, float halfHeight, float percent, RampHeight state,
                                   float dt);
  // How many boost targets a level shows, for a roll r in 0..99.
  static int BoostTargetCount(int level, int roll);
  // The emoji played for a damage that leaves the castle standing: 0..3.
  static int EmojiIndex(float damage);
  // The hammers of a damaging hit: never below 15.
  static int HammerRewardFor(int castleLevel, float damage);
  // A castle at 10 % health or less has fallen. Health is 1 - destroyed / initial volume in
  // floats, so a nominal tenth can read a hair above 0.1: that still counts as fallen.
  static bool HasFallen(float health) { return health <= 0.1f + 1e-5f; }

  static void Describe(engine::Fields<FinishCastleAttack>& f);

  void OnAwake() override;
  void OnStart() override;
  void OnEngage() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnReset() override;

 protected:
  void LateUpdate() override;
  // Off on race and bonus levels: the castle goes back out of the way of their tracks.
  void OnDisable() override;

 private:
  void RampStep(CharacterManager& manager, const engine::Bounds& b, float dt);
  void Launch(CharacterManager& manager);
  void FlightStep(CharacterManager& manager, const engine::Bounds& b, float dt);
  void SpinStep(CharacterManager& manager, const engine::Bounds& b, float dt);
  void UpdateBoostTargetTints(const engine::Vector3& ball);
  void HitFeedback(float before, float after, const engine::Vector3& point, float radiusPercent);
  void PlaceCastle();
  engine::Vector3 castleHome{0.0f};  // where the scene put the castle
  bool builderWasOpen_ = false;
  float BoostedRadius(float radiusPercent) const;
  bool IsRollingOrMounted(CharacterManager& manager) const;
  engine::Random& Dice();
};

}  // namespace game
