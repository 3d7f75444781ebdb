#pragma once
// The gift box: opened for a reward — usually gems, sometimes the first skin or hat of the list
// that the player does not own yet, and always that item while it is one of the list's first two.
// Once the box has opened, a rewarded video opens it again.
//
// Usage (scene data): EngageScreen when the gift is shown, OpenGift on the open button (and as the
// open-again video's reward), EndOfAnimation as the "Open" clip's last event.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

class UIScreen;
// The shop's kinds of item (0 skin, 1 hat, 2 vehicle, 3 gems).
enum class LocalProductType;

class GiftScreen : public engine::Behaviour {
 public:
  struct GiftReward {
    LocalProductType type{};
    int itemID = 0;
    std::shared_ptr<engine::ui::Sprite> itemIcon;
    // The icon's scale on the box.
    engine::Vector3 itemScale{1.0f};
    int gemsAmount = 0;
    static void Describe(engine::Fields<GiftReward>& f);
  };

  // r above this (of 0 to 99) gives the best reward past the list's first two entries.
  static constexpr int kItemChanceThreshold = 84;

  std::vector<GiftReward> gemRewards;
  // In order of preference.
  std::vector<GiftReward> skinsAndHatsRewards;
  std::optional<GiftReward> bestReward;
  int bestIndex = -1;
  GiftReward currentReward;
  // Inside its holder (the image's parent).
  engine::Ref<engine::ui::Image> bestRewardImage;
  engine::Ref<engine::ui::Image> rewardSpriteRenderer;
  engine::Ref<engine::ui::Text> gemsReward;
  engine::Ref<engine::GameObject> simpleButton;
  engine::Ref<engine::GameObject> rvButton;
  // Clips "Idle" and "Open".
  engine::Ref<engine::Animation> giftAnimation;
  // Its rewarded button 0 is the open-again video.
  engine::Ref<UIScreen> myUiScreen;
  // How many times the gift has been opened (for the run's checks).
  int opened = 0;

  // A uniform integer from 0 to n - 1: the opening's draws (r, then a gem reward). Tests replace it.
  std::function<int(int n)> draw;

  void EngageScreen() { GetBestReward(); }
  void GetBestReward();
  void OpenGift();
  void EndOfAnimation();
  void UpdateGiftIcon(std::shared_ptr<engine::ui::Sprite> icon);

  // Whether the entry is owned ("HAT_" + id for a hat, "SKIN_" + id for any other kind).
  static bool Owned(const GiftReward& reward);

  static void Describe(engine::Fields<GiftScreen>& f);

 protected:
  void Start() override { GetBestReward(); }

 private:
  void Pay(const GiftReward& reward);
  engine::GameObject* BestRewardHolder() const;
};

// An empty holder: the newest instance is the one (an older one is destroyed).
class KeysManager : public engine::Behaviour {
 public:
  static inline engine::Ref<KeysManager> agent;
  static void Describe(engine::Fields<KeysManager>&) {}

 protected:
  void Awake() override;
};

}  // namespace game
