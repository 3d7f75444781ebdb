#pragma once
// The chest room: nine boxes holding nine rewards dealt at random (gems, nothing, and one best
// reward: a skin the player does not own yet). A visit starts with three keys, one per box; when
// they run out the more-keys video refills them, and once all nine boxes are open the room closes
// by itself.
//
// Usage (scene data): the room's screen runs InitializeGame when it is shown, each box's button
// calls LootboxSelected(i), the more-keys video calls AddKey, and the hub's close calls ClearGame.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

class CustomizationManager;
class Lootbox;

class ChestRoomController : public engine::Behaviour {
 public:
  enum class RewardEnum { None, Money, BestReward };

  struct MultiDimensionalRewards {
    RewardEnum rewardType = RewardEnum::None;
    std::shared_ptr<engine::ui::Sprite> icon;
    // The best reward's skin texture, set at each visit.
    std::shared_ptr<engine::Texture2D> confetiIcon;
    // Gems for Money, the skin id for BestReward.
    int rewardAmount = 0;
    // The box (0 to 8) holding this reward in the current visit.
    int lootboxId = 0;
    // Entry i: box i has been opened in this visit.
    bool opened = false;
    static void Describe(engine::Fields<MultiDimensionalRewards>& f);
  };

  static constexpr int kBoxes = 9;
  static constexpr int kKeysPerRound = 3;
  // The best reward is the last entry of the rewards.
  static constexpr int kBestRewardEntry = 8;

  // The first room of the scene; a later one does not replace it. A weak handle: it reads null
  // once the room is destroyed (a scene reload), and the next scene's room claims it.
  static inline engine::Ref<ChestRoomController> agent;
  static ChestRoomController* ins() { return agent.Get(); }

  std::vector<MultiDimensionalRewards> LootboxRewards;
  // The box template, instantiated under every container at each visit.
  std::string lootboxPrefab;
  // One per box position; each container's parent has the box's open marker as its second child.
  std::vector<engine::Ref<engine::Transform>> lootboxContainers;
  std::vector<int> LootboxIndex;
  int keyCount = kKeysPerRound;
  engine::Ref<engine::ui::Text> keyCountText;
  // The key picture; its animator has the bool "KeyUsed".
  engine::Ref<engine::GameObject> keyObject;
  int openedLootboxCount = 0;
  std::vector<int> selectedRewardIds;
  // Skin ids offered as the best reward, in order of preference.
  std::vector<int> BestRewards;
  // Shown in the room inside its holder (the icon's parent), hidden when no best reward remains.
  engine::Ref<engine::ui::Image> bestRewardIcon;
  // Where the skin icons come from; the game manager's when not set.
  engine::Ref<CustomizationManager> customizationManager;
  // A best-reward box opened when every listed skin is owned pays these gems with this icon
  // instead: an owned skin is never granted again, and the skin worn stays as it is.
  int bestRewardFallbackGems = 250;
  std::shared_ptr<engine::ui::Sprite> bestRewardFallbackIcon;

  // Starts a visit: three keys, the best reward chosen, fresh boxes, the rewards dealt.
  void InitializeGame();
  // A box's button: opens box `index` with a key; nothing without keys, for an open box or for
  // an index out of range.
  void LootboxSelected(int index);
  // The more-keys video's reward: three keys again.
  void AddKey();
  // The room closes: the boxes go, the markers hide.
  void ClearGame();

  // Fisher-Yates from the front: entry i swaps with a uniform pick of entries i to n - 1.
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::Random& gen) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n - 1; ++i) std::swap(list[i], list[i + gen.Range(0, n - i)]);
  }
  // The room's own generator: seeded once, at first use, from the runtime's (a time-based seed
  // unless the run is given one). Tests seed it again.
  static engine::Random& Generator();

  // The reward dealt to box `index`, or null.
  const MultiDimensionalRewards* RewardInBox(int index) const;
  // The box spawned under container `index` in this visit, or null.
  Lootbox* Box(int index) const;
  // Whether this visit's best reward is a skin not owned yet.
  bool HasBestReward() const { return bestRewardSkin_ >= 0; }

  static void Describe(engine::Fields<ChestRoomController>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetRewardPositions();
  void ChooseBestReward();
  void SpawnBoxes();
  void ShowKeyCount();
  void PayReward(const MultiDimensionalRewards& reward, Lootbox* box);
  void UseKeyAnimation();
  engine::GameObject* OpenMarker(int index) const;
  engine::Routine CloseRoomLater();

  std::vector<engine::Ref<Lootbox>> boxes_;
  int bestRewardSkin_ = -1;
};
ENGINE_ENUM_NAMES(ChestRoomController::RewardEnum, "None", "Money", "BestReward")

// One box of the chest room: the picture of what it held and the gem amount.
class Lootbox : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> rewardImage;
  engine::Ref<engine::ui::Text> rewardText;

  // The opening's sound: an animation event of the box's "Loot Box Open" state.
  void PlayOpenSfx();

  static void Describe(engine::Fields<Lootbox>& f);
};

// An icon with an amount, shown by a reward pop-up; no behaviour of its own.
class PopupRewardItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> amount;

  static void Describe(engine::Fields<PopupRewardItem>& f);
};

}  // namespace game
