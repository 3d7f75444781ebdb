#pragma once
// The player's rope figure: eleven limbs in fixed slots. It decides when the figure is dead, grows
// it with yarn and shrinks it with torn limbs, heals limbs in a fixed order, cuts them on scissors,
// pushes each limb's health into its drawn fill every physics step and drains the figure group by
// group during a roll finish.

#include <array>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "rope/BodyPart.h"
#include "rope/LimbState.h"
#include "rope/StringPart.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class SplineFollower;
}  // namespace engine

namespace game {

class CharacterManager;
class Colorizer;
class HealthListner;
class StringPart;

// Limbs torn or drained together.
struct PartsGroup {
  std::vector<engine::Ref<StringPart>> groupParts;
  static void Describe(engine::Fields<PartsGroup>& f);
};

class StringCharacter : public engine::Behaviour {
 public:
  static constexpr int kPartCount = 11;
  static constexpr int kMaxGroups = 7;

  float maxScaleReachingTime = 0.0f;
  float maxScale = 0.8f;
  bool shouldDie = true;
  std::array<engine::Ref<StringPart>, kPartCount> stringParts;
  std::unordered_map<BodyPart, engine::Ref<StringPart>> bodyDictionary;
  float health = 1.0f;
  float scaleTarget = 0.0f;
  float scale = 0.0f;
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<engine::SplineFollower> follower;
  std::array<engine::Vector3, kPartCount> _partsOriginalScale{};
  engine::Ref<Colorizer> myColorizer;
  float runBlend = 0.0f;
  std::vector<PartsGroup> partsGroups;
  std::vector<PartsGroup> partsGroupsScrissors;
  std::array<PartsGroup, kMaxGroups> currentGroupParts;
  std::vector<engine::Ref<engine::Collider>> childColliders;
  std::vector<engine::Ref<HealthListner>> myHealthListners;
  int totalGroupParts = 0;

  void _FixedUpdate();
  void DismountString(float newHealth, float additionalScale);
  void UpdateParts(float percent);
  void UpdateScale();
  void UpdateScale(float additionlScale);
  float ScaleLevel() const;
  float MultiPartsHealth() const;
  // Which limbs are torn, as the runner's damage poses read them.
  LimbState CurrentLimbState() const;
  float CurrentMultiPartsHealth() const;
  void CollectYarn(engine::GameObject* yarnObject, float increaseRate);
  void HealParts();
  void CollectScrissors();
  void DecressScale() { DecressScale(0.2f); }
  void DecressScale(float amount) { scaleTarget = std::max(scaleTarget - amount, 0.0f); }
  void SetStringThikness(float thickness, bool shouldRebuild);
  void SetStringEmission(bool status);
  void OnDie() { SetStringEmission(false); }
  void SetColliders(bool value);
  void SetHealthListners(bool value);
  void ForcedRestoreCharacter();
  void RestoreDynamicMaterialParts();
  void RebuildCharacter() {}
  void Freeze(bool updateHealth);
  void FallBones();
  void OnRevive();
  void OnReset();
  void ReviveForOffer(float characterScale, float stringThikness);
  void SetConfigForRaceFinish();
  void SetConfigForRollFinish();
  void GetCurrentPartsToTear();
  void UpdateRollFinishSequence(float newHealth, float additionalScale);
  float CalculateBodyScore() const;
  float CalculateBodyGlobalScore() const;
  game::CharacterManager* characterManager() const;

  // More groups than the finish can hold is an authoring fault, reported when the figure loads.
  static std::string CheckGroups(const StringCharacter& figure);

  static void Describe(engine::Fields<StringCharacter>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  float GrowthOf(float value) const;
  float ThicknessFor(float target) const;
  bool HealIfDamaged(std::initializer_list<int> slots);
};

}  // namespace game
