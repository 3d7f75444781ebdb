#pragma once
// One upgrade of the menu: its stored level, its next price and the labels of its button. The
// level lives in the plain integer preference `upgradeID` + "_LVL" (default 1); the fields `level`
// and `currentPrice` are copies refreshed at every initialisation and purchase.
//
// While the gems do not cover the price, the price label gives way to a video offer (`rvGUI`) and
// a tap asks for the upgrade's rewarded video instead of spending. Under the price label's parent,
// the second child is the upgrade's bubble, which bobs while the upgrade can be bought.

#include <string>

#include "economy/UpgradeType.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The highest level read from the store: the dearest price (force at 10000 costs about 1.6
// billion gems) stays inside the int range, and a level + 1 can never wrap.
inline constexpr int kHighestUpgradeLevel = 10000;

// The stored level of `key`, default 1, clamped to 1..kHighestUpgradeLevel where it is read.
int ReadUpgradeLevel(const std::string& key);

// A level preference read through the manager's level getters (`scaleLevel`, ...): reads the
// store every time, clamped; assigning writes the store (tests set levels that way).
class StoredUpgradeLevel {
 public:
  explicit StoredUpgradeLevel(const char* key) : key_(key) {}
  StoredUpgradeLevel(const StoredUpgradeLevel&) = delete;
  operator int() const { return ReadUpgradeLevel(key_); }
  StoredUpgradeLevel& operator=(int level);
  StoredUpgradeLevel& operator=(const StoredUpgradeLevel& other) { return *this = static_cast<int>(other); }

 private:
  const char* key_;
};

struct Upgrade {
  std::string upgradeID;  // stem of the level preference upgradeID + "_LVL"
  UpgradeType myType = UpgradeType::upgrade_scale;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> priceText;  // the price, or "MAXED"
  float priceIncreaseRate = 0.0f;           // not used
  bool isScore = false;                     // the income upgrade: another level label, its own video
  engine::Ref<engine::GameObject> rvGUI;    // the video offer shown in place of the price
  int maxLevel = 0;                         // highest level; 0 means no cap
  int currentPrice = 0;
  int level = 1;
  engine::Ref<engine::ui::Image> buttonImage;  // not used

  // Reads the level, prices it and writes both labels, then shows the video offer or the bubble.
  void InitializeMe();
  // Does exactly what InitializeMe does.
  void UpdatePrice() { InitializeMe(); }
  // One level up: free when `forced` (a video reward), else paid with gems; when the gems fall
  // short, asks for the upgrade's video (`count` levels on reward) and spends nothing. A capped
  // upgrade ignores the call.
  void BuyUpgrade(bool forced, int count);
  // Shows the video offer in place of the price while the gems do not cover it (returns true),
  // else the price and the bobbing bubble (hidden once capped).
  bool CheckIfShouldActivateRV();
  int CalculateNewPrice(int forLevel) const;
  bool buyable() const;

  // The label strings, exactly as the buttons show them.
  std::string LevelLabel() const;
  std::string PriceLabel() const;
  bool IsCapped() const;
  std::string LevelKey() const { return upgradeID + "_LVL"; }

  static void Describe(engine::Fields<Upgrade>& f);

 private:
  engine::GameObject* Bubble() const;
  void StopBubble();
  void StartBubble();
  void AskForVideo(int count);
};

}  // namespace game
