/*
 * Switches screens, shows the stored gem count and key slots, and returns the UI to its starting
 * state. Awake claims the shared agent through which other classes reach the hub, Start shows the
 * main menu with the stored values, and ResetUI does so again after clearing the level's counters.
 * Screen changes here go through SetScreen, which records the type and passes it to the switcher.
 * The gem total lives in the preferences under "GEMS"; the text is only a display that may lag
 * behind it.
 */
#include "ui/UIManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"

namespace game {

void ProgressionReward::Describe(engine::Fields<ProgressionReward>& f) {
  f.Field("isVehicle", &ProgressionReward::isVehicle)
      .Field("CharacterSkinId", &ProgressionReward::CharacterSkinId);
}

void UIManager::Describe(engine::Fields<UIManager>& f) {
  f.Field("screenController", &UIManager::screenController)
      .Field("diamoundText", &UIManager::diamoundText)
      .Field("keys", &UIManager::keys)
      .Field("motorButton", &UIManager::motorButton)
      .Field("_sliders", &UIManager::_sliders)
      .Field("camera", &UIManager::camera)
      .Field("diamondCounter", &UIManager::diamondCounter)
      .Field("screenGems", &UIManager::screenGems)
      .Field("key", &UIManager::key)
      .Field("from", &UIManager::from)
      .Field("to", &UIManager::to)
      .Field("closeShopButton", &UIManager::closeShopButton)
      .Field("powerUpIcons", &UIManager::powerUpIcons)
      .Field("playerRaceIcon", &UIManager::playerRaceIcon)
      .Field("oppoentRaceIcon", &UIManager::oppoentRaceIcon)
      .Field("progressionRewards", &UIManager::progressionRewards)
      .Field("progressionRewardsControl", &UIManager::progressionRewardsControl)
      .Field("characterProgressionScreen", &UIManager::characterProgressionScreen)
      .Field("gemRewardScreen", &UIManager::gemRewardScreen)
      .Field("collectx2Button", &UIManager::collectx2Button)
      .Field("gemRewardText", &UIManager::gemRewardText)
      .Field("hammerRewardText", &UIManager::hammerRewardText)
      .Field("rvFinsihA", &UIManager::rvFinsihA)
      .Field("rvFinishB", &UIManager::rvFinishB)
      .Field("btt_next", &UIManager::btt_next)
      .Field("btt_multiply", &UIManager::btt_multiply)
      .Field("burstGemParticles", &UIManager::burstGemParticles)
      .Field("characterSlider", &UIManager::characterSlider)
      .Field("characterSliderPercentageText", &UIManager::characterSliderPercentageText)
      .Validate([](const UIManager& m) -> std::string {
        // The walk reads the control table at indices 0 to N, N the length of the other table.
        if (!m.progressionRewardsControl.empty() &&
            m.progressionRewardsControl.size() < m.progressionRewards.size() + 1)
          return "progressionRewardsControl needs at least one entry more than progressionRewards";
        return "";
      });
  f.Method("ShowScreen", &UIManager::ShowScreen)
      .Method("PlayCurrentScreenNextAnimation", &UIManager::PlayCurrentScreenNextAnimation)
      .Method("HandleStartWithMoto", &UIManager::HandleStartWithMoto)
      .Method("CollectGems", &UIManager::CollectGems)
      .Method("CollectGemsX2", &UIManager::CollectGemsX2)
      .Method("RewardMoreProgression", &UIManager::RewardMoreProgression)
      .Method("BurstGems", &UIManager::BurstGems)
      .Method("OnGemReachTarget", &UIManager::OnGemReachTarget)
      .Method("OnGemBurstEnd", &UIManager::OnGemBurstEnd);
  // Popup members such as hatOfferENV are absent from the list above and are left to this call.
  DescribePopups(f);
}

void UIManager::Awake() {
  // With ReplaceOlder the newest hub takes over as agent, so an older one can still exist for a
  // while.
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
  // An image's kind cannot be authored yet (its field shares the name "type" with the
  // component's), so the bars that fill are made filled here.
  if (characterSlider) characterSlider->type = engine::ui::ImageType::Filled;
  for (auto& icon : powerUpIcons)
    if (icon) icon->type = engine::ui::ImageType::Filled;
}

void UIManager::OnDestroy() {
  // Clears agent only if it still points here; an older hub destroyed late must not wipe out the
  // newer one's claim.
  if (agent.Get() == this) agent.Reset();
}

void UIManager::Start() {
  // Passing false only displays the amount, since it was just read from the same key.
  UpdateGemText(engine::PlayerPrefs::GetInt("GEMS", 0), false);
  currentScreen = ScreenType::MainMenu;
  SetScreen(ScreenType::MainMenu, false, false);
  // The button shows from a stored "LEVEL" of 2 upward; a new player, with 0, does not see it.
  SetMotorButton(engine::PlayerPrefs::GetInt("LEVEL", 0) > 1);
  GetKeysProgression();
}

void UIManager::SetScreen(ScreenType type, bool shouldShowRvButtons, bool isComboRVPlacement) {
  // Recorded even when there is no switcher, so currentScreen is the last screen asked for.
  currentScreen = type;
  if (screenController) screenController->SetScreen(type, shouldShowRvButtons, isComboRVPlacement);
}

// Finds the name's position in the enum's name table and casts it to the type. The match is exact,
// including case, and an unknown name is logged and leaves the current screen as it is.
void UIManager::ShowScreen(const std::string& screenName) {
  const auto& names = *engine::EnumNamesOf<ScreenType>();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != screenName) continue;
    auto type = static_cast<ScreenType>(i);
    // The screens that pop in their rewarded buttons whenever a close returns to them.
    bool rv = type == ScreenType::MainMenu || type == ScreenType::Win || type == ScreenType::ShopV2 ||
              type == ScreenType::CharacterOffer || type == ScreenType::HatOffer;
    SetScreen(type, rv, false);
    return;
  }
  engine::LogF("UIManager: no screen named '", screenName, "'");
}

engine::Routine UIManager::WaitForScreen(ScreenType type, std::function<void()> onScreen,
                                         float additionalDelay) {
  // The coroutine can outlast the hub, so the test below goes through a Ref instead of using
  // `this`.
  engine::Ref<UIManager> self(this);
  co_await engine::WaitUntil([self, type] {
    // A missing hub, switcher or view counts as not shown yet: the wait goes on and onScreen does
    // not run.
    if (!self || !self->screenController) return false;
    UIScreenView* view = self->screenController->View(type);
    return view && view->uiScreen && view->uiScreen->IsShown();
  });
  co_await engine::WaitForSeconds(additionalDelay);
  if (onScreen) onScreen();
}

void UIManager::SetCrossPromo(bool /*status*/) {}

void UIManager::PlayCurrentScreenNextAnimation(bool shouldIncrementIndex) {
  if (screenController) screenController->ShowCurrentRvButtons(shouldIncrementIndex);
}

// Adds to the stored total at once. Without updateText the counter keeps its old number, so with
// 100 stored and an amount of 20 the store holds 120 while the text still reads 100.
void UIManager::AddGems(int amount, bool updateText) {
  int gems = engine::PlayerPrefs::GetInt("GEMS", 0) + amount;
  engine::PlayerPrefs::SetInt("GEMS", gems);
  if (updateText && diamoundText) diamoundText->text = std::to_string(gems);
}

// Takes a total, not an amount to add. With saveToPrefs it replaces the stored number; without it
// only the text changes, so the two may differ until the next refresh from the store.
void UIManager::UpdateGemText(int gems, bool saveToPrefs) {
  if (saveToPrefs) engine::PlayerPrefs::SetInt("GEMS", gems);
  if (diamoundText) diamoundText->text = std::to_string(gems);
}

void UIManager::GetKeysProgression() {
  // A count stored out of range (an older build, a damaged store) lights 0 to 3 slots.
  int count = engine::Mathf::Clamp(engine::PlayerPrefs::GetInt("KEYS_COUNT", 0), 0, 3);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]) continue;
    // Slots below the count turn white and the rest a faint black: a count of 2 lights slots 0 and
    // 1. A missing image still takes up its index.
    keys[i]->color = static_cast<int>(i) < count ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f)
                                                 : engine::Color(0.0f, 0.0f, 0.0f, 45.0f / 255.0f);
  }
}

// Brings the hub back to the main menu for another run. It clears the per-level state and hides
// what the run showed, but keeps the stored gems, level and keys, and reads them again for
// display.
void UIManager::ResetUI() {
  steps = 0;
  if (playerRaceIcon) playerRaceIcon->SetActive(false);
  if (oppoentRaceIcon) oppoentRaceIcon->SetActive(false);
  // The bool picks the overload that sets activeStatus; 0.0f would pick the one that sets the
  // slider's value.
  SetSlider(SliderType::HealthBarSlider, false);
  SetScreen(ScreenType::MainMenu, false, false);
  collected = false;
  collectedGems = 0;
  // RewardMultiplier::ShowAt multiplies this amount for its button, so an old total would show
  // there.
  totalGemsAmount = 0;
  shouldShowOffer = false;
  ResetPopups();
  // Shows the stored total again, whatever number the text was left at.
  UpdateGemText(engine::PlayerPrefs::GetInt("GEMS", 0), false);
  SetMotorButton(engine::PlayerPrefs::GetInt("LEVEL", 0) > 1);
  // The icons are hidden and the index returns to 0 together, so the next run starts with the
  // first icon and none left showing.
  for (auto& gem : screenGems)
    if (gem) gem->GetGameObject()->SetActive(false);
  currentScreenGemIndex = 0;
  // Leaves the results with the gem reward panel on and the skin progression off, ready for the
  // next level end.
  if (gemRewardScreen) gemRewardScreen->SetActive(true);
  if (characterProgressionScreen) characterProgressionScreen->SetActive(false);
  GetKeysProgression();
}

}  // namespace game
