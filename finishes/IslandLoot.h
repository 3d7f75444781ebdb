#pragma once
// The raid of a fallen castle's island: three shovels dig three of the island's marks, each hole
// giving one share of the raid's gems; with the shovels spent the two marks left offer one more
// dig each for a rewarded video (a whole raid's gems, or 100 to 499 hammers). The first raid ever
// points at a mark with a hand. The gems dug go into GameManager::raidLootAmount, which the
// level's end adds to its gem reward.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/Text.h"

namespace game {

class LootHole;

class IslandLoot : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> lootPointsROOT;
  // The dig marks, on the layer "Interactable".
  std::vector<engine::Ref<engine::Transform>> lootPoints;
  // The marks the tutorial hand may still point at.
  std::vector<engine::Ref<engine::Transform>> lootPointsList;
  // Template path of one hole with its shovel and LootHole.
  std::string lootShovel;
  engine::RaycastHit hit;
  bool isActive = false;
  int shovelCount = 3;
  engine::Ref<engine::GameObject> noThanksButton;
  engine::Ref<engine::ui::Text> shovelCounter;
  // One per dig, in dig order.
  std::vector<engine::Ref<engine::ui::Text>> rewardsDisplays;
  int currentIndex = 0;
  std::array<int, 3> lootGemAmounts{};
  engine::Ref<engine::GameObject> tutorial;
  bool isTutorial = false;
  std::vector<engine::Ref<LootHole>> holes;
  engine::Ref<engine::GameObject> rv1, rv2;
  engine::Ref<engine::Transform> rp1, rp2;
  engine::Ref<engine::ui::Text> rt1, rt2;
  int r1 = 0;  // gems of the first offer
  int r2 = 0;  // hammers of the second offer
  // The raid's dice (shares, tutorial mark, hammer offer); the engine's generator when null.
  engine::Random* random = nullptr;

  static constexpr int kShovels = 3;

  // Starts a raid on the castle that just fell.
  void Activate();
  // Ends a raid; the level's reset calls Deactivate, then OnReset.
  void Deactivate();
  void OnReset();
  // The two offers' buttons.
  void CollectR1();
  void CollectR2();

  // Digs the shown mark under a screen point, if a shovel is left. True when it dug.
  bool DigAt(const engine::Vector3& screenPoint);

  // Three shares summing to n in the order [min(a,b), max(a,b) - min(a,b), n - max(a,b)], a and b
  // uniform over 1..n-2. Throws std::invalid_argument below 3.
  static std::array<int, 3> SplitIntoThree(int n, engine::Random& dice);
  // The gems the three shovel digs reveal for a raid worth `target`: 40 % stays buried.
  static int DugShareOf(int target);

  static void Describe(engine::Fields<IslandLoot>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Random& Dice();
  void CreateLootShovel(const engine::Vector3& position, int lootAmount, bool addToTotal, bool hammer);
  void ShowRVButtons();
  void ShowOffer(engine::GameObject* button, engine::Transform* mark);
  void RevealDisplay(int slot, int amount, bool hammer, const engine::Vector3& world);
  void PointHandAtRandomMark();
  engine::Vector3 ScreenPointOf(const engine::Vector3& world) const;
  void Collect(engine::GameObject* button, engine::Transform* mark, int amount, bool hammer);

  // The authored scales the pulses start from and return to.
  std::vector<engine::Vector3> markScales_;
  engine::Vector3 handScale_{1.0f};
};

}  // namespace game
