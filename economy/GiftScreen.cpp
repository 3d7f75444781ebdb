/*
 * Picks what a gift box gives, plays its opening and records the prize in the preferences or the
 * gem total. GetBestReward has to run first for an item to be possible: it leaves the first
 * unowned entry in bestReward, which OpenGift weighs against a random draw. OpenGift copies the
 * winner into currentReward and hands it to Pay, which empties bestReward once an item is paid.
 * EndOfAnimation reads that state to decide whether the preview stays.
 */
#include "economy/GiftScreen.h"

#include <string>

#include "customization/CostumizsationsShop.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/Show.h"
#include "platform/core/Singleton.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace game {
namespace {

using engine::Show;

template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
  return ref ? ref->GetGameObject() : nullptr;
}

}  // namespace

void GiftScreen::GiftReward::Describe(engine::Fields<GiftReward>& f) {
  f.Field("type", &GiftReward::type)
      .Field("itemID", &GiftReward::itemID)
      .Field("itemIcon", &GiftReward::itemIcon)
      .Field("itemScale", &GiftReward::itemScale)
      .Field("gemsAmount", &GiftReward::gemsAmount);
}

void GiftScreen::Describe(engine::Fields<GiftScreen>& f) {
  using G = GiftScreen;
  f.Field("gemRewards", &G::gemRewards)
      .Field("skinsAndHatsRewards", &G::skinsAndHatsRewards)
      .Field("bestRewardImage", &G::bestRewardImage)
      .Field("rewardSpriteRenderer", &G::rewardSpriteRenderer)
      .Field("gemsReward", &G::gemsReward)
      .Field("simpleButton", &G::simpleButton)
      .Field("rvButton", &G::rvButton)
      .Field("giftAnimation", &G::giftAnimation)
      .Field("myUiScreen", &G::myUiScreen);
  f.Method("EngageScreen", &G::EngageScreen)
      .Method("OpenGift", &G::OpenGift)
      .Method("EndOfAnimation", &G::EndOfAnimation);
  f.Validate([](const G& g) -> std::string {
    // OpenGift falls back to gems whenever no item is given, so an empty list would leave it
    // nothing to pay.
    if (g.gemRewards.empty()) return "gemRewards: the gift needs at least one gem reward";
    for (size_t i = 0; i < g.skinsAndHatsRewards.size(); ++i) {
      // For a vehicle or gems, Owned reads a "SKIN_" key that Pay does not write, so such an entry
      // could stay first in line and block those behind it.
      LocalProductType t = g.skinsAndHatsRewards[i].type;
      if (t != LocalProductType::Skin && t != LocalProductType::Hat)
        return "skinsAndHatsRewards[" + std::to_string(i) + "]: a skin or a hat is needed";
    }
    return "";
  });
}

// Pay sets these same keys to 1, so an item won here is passed over at the next search. A missing
// key reads as 0, not owned.
bool GiftScreen::Owned(const GiftReward& reward) {
  const std::string prefix = reward.type == LocalProductType::Hat ? "HAT_" : "SKIN_";
  return engine::PlayerPrefs::GetInt(prefix + std::to_string(reward.itemID), 0) != 0;
}

engine::GameObject* GiftScreen::BestRewardHolder() const {
  if (!bestRewardImage) return nullptr;
  engine::Transform* parent = bestRewardImage->GetTransform()->Parent();
  return parent ? parent->GetGameObject() : bestRewardImage->GetGameObject();
}

void GiftScreen::GetBestReward() {
  Show(simpleButton.Get(), true);
  Show(rvButton.Get(), false);
  bestReward.reset();
  bestIndex = -1;
  // With entries 0 and 1 owned and entry 2 not, the loop stops with bestIndex 2. When all are
  // owned, bestReward stays empty and bestIndex stays -1.
  for (size_t i = 0; i < skinsAndHatsRewards.size(); ++i) {
    if (Owned(skinsAndHatsRewards[i])) continue;
    bestReward = skinsAndHatsRewards[i];
    bestIndex = static_cast<int>(i);
    break;
  }
  Show(BestRewardHolder(), bestReward.has_value());
  if (bestReward && bestRewardImage) {
    bestRewardImage->sprite = bestReward->itemIcon;
    bestRewardImage->GetTransform()->SetLocalScale(bestReward->itemScale);
  }
  if (engine::Animation* animation = giftAnimation.Get()) {
    if (engine::AnimationState* open = animation->GetState("Open")) {
      // Puts the box back into the first pose of "Open": Play and Sample apply the clip at time 0,
      // and Stop ends it before "Idle" takes over.
      open->time = 0.0f;
      animation->Play("Open");
      animation->Sample();
      animation->Stop();
    }
    animation->Play("Idle");
  }
}

void GiftScreen::OpenGift() {
  ++opened;
  Show(simpleButton.Get(), false);
  Show(rvButton.Get(), false);
  if (myUiScreen && !myUiScreen->rewardedButtons.empty()) myUiScreen->rewardedButtons[0].StopMyAnimation();

  auto pick = [this](int n) { return draw ? draw(n) : engine::Random::Global().Range(0, n); };
  // Drawn even when the item is certain, so a replaced draw gets the same first call at each
  // opening.
  const int r = pick(100);
  // Draws of 85 to 99 pass, 15 in 100; at bestIndex 0 or 1 the draw does not matter. Once an item
  // is paid bestReward is empty, so further openings give gems until GetBestReward runs again.
  const bool item = bestReward && (r > kItemChanceThreshold || bestIndex == 0 || bestIndex == 1);
  if (item) {
    // A copy, because Pay clears bestReward while it still holds a reference to its argument.
    currentReward = *bestReward;
  } else if (!gemRewards.empty()) {
    currentReward = gemRewards[static_cast<size_t>(pick(static_cast<int>(gemRewards.size())))];
  } else {
    engine::Log("GiftScreen: no gem rewards; the gift is empty");
    return;
  }
  if (engine::Animation* animation = giftAnimation.Get()) {
    if (engine::AnimationState* open = animation->GetState("Open")) open->speed = 2.0f;
    animation->Play("Open");
  }
  Pay(currentReward);
}

void GiftScreen::Pay(const GiftReward& reward) {
  const std::string id = std::to_string(reward.itemID);
  switch (reward.type) {
    case LocalProductType::Skin:
    case LocalProductType::Hat:
      if (reward.type == LocalProductType::Skin) {
        engine::PlayerPrefs::SetInt("SKIN_" + id, 1);
        engine::PlayerPrefs::SetInt("SELECTED_SKIN", reward.itemID);
      } else {
        engine::PlayerPrefs::SetInt("HAT_" + id, 1);
        engine::PlayerPrefs::SetInt("HAT_" + id + "_D", 1);
        engine::PlayerPrefs::SetInt("SELECTED_HAT", reward.itemID);
      }
      if (rewardSpriteRenderer) {
        rewardSpriteRenderer->sprite = reward.itemIcon;
        Show(ObjectOf(rewardSpriteRenderer), true);
      }
      // An earlier opening may have left the gem label on; the gem case hides the item icon for
      // the same reason.
      Show(ObjectOf(gemsReward), false);
      bestReward.reset();
      return;
    case LocalProductType::Gems:
      if (UIManager::agent) UIManager::agent->AddGems(reward.gemsAmount, true);
      Show(ObjectOf(rewardSpriteRenderer), false);
      if (gemsReward) {
        gemsReward->text = "+" + std::to_string(reward.gemsAmount) + "<space=0.2><size=2.3><sprite=0>";
        Show(ObjectOf(gemsReward), true);
      }
      return;
    case LocalProductType::Vehicle:
      return;
  }
}

void GiftScreen::EndOfAnimation() {
  // Empty here means that Pay has just handed the item out or that none was left to win. After a
  // gem result bestReward is still set, so the preview stays.
  if (!bestReward) Show(BestRewardHolder(), false);
  Show(simpleButton.Get(), false);
  if (myUiScreen && !myUiScreen->rewardedButtons.empty()) myUiScreen->rewardedButtons[0].AnimatimateButton();
}

void GiftScreen::UpdateGiftIcon(std::shared_ptr<engine::ui::Sprite> icon) {
  if (rewardSpriteRenderer) rewardSpriteRenderer->sprite = std::move(icon);
}

void KeysManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

}  // namespace game
