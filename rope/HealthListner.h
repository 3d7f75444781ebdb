#pragma once
// A damage trigger on one limb of a rope figure. An obstacle entering it tears limbs in tiers: the
// nearest first, deeper ones only once the nearer are lost. "Obstacle" tears one tier per hit,
// "DeadlyObs" every tier at once.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "rope/StringPart.h"

namespace engine {
class Collider;
}

namespace game {

class StringCharacter;
class StringCharacterAI;
class StringPart;

class HealthListner : public engine::Behaviour {
 public:
  struct PartsGroup {
    std::vector<engine::Ref<StringPart>> myParts;
    static void Describe(engine::Fields<PartsGroup>& f);
  };

  std::vector<PartsGroup> myPartsGroups;
  std::vector<PartsGroup> secondHitPartsGroups;
  std::vector<PartsGroup> finalHitPartsGroups;
  engine::Ref<StringCharacter> myCharacter;
  engine::Ref<StringCharacterAI> myCharacterAI;
  std::vector<engine::Ref<StringPart>> dependencyGroup;
  bool isAI = false;
  bool hasDependency = false;

  void DismountMyPart();
  void KillAllMyParts();

  static void Describe(engine::Fields<HealthListner>& f);

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  struct Hit {
    float delay = 0.0f;
    bool torn = false;
    bool deadly = false;
  };
  // Tears the live limbs of one tier; returns whether any limb was torn.
  void TearTier(std::vector<PartsGroup>& tier, Hit& hit);
  void TearPart(StringPart* part, Hit& hit);
  void TakeGrowth();
};

}  // namespace game
