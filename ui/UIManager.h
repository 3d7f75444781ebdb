#pragma once
// Stand-in until the screens are built: keeps the HUD values and passes screen changes to the switcher.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Singleton.h"
#include "ui/ScreenType.h"
#include "ui/UIScreenController.h"

namespace game {

enum class SliderType { Cannon, LevelSlider, HealthBarSlider };

class UIManager : public engine::Behaviour {
 public:
  float healthSlider = 1.0f;
  void SetSlider(SliderType type, float value) {
    if (type == SliderType::HealthBarSlider) healthSlider = value;
  }
  static inline engine::Ref<UIManager> agent;
  engine::Ref<UIScreenController> screenController;
  bool shouldShowHatOffer = false;
  bool canOpenChestRoom = false;
  int lastScoreSequence = -1;
  int levelText = 0;
  int controlGroupPopUps = 0;
  float levelSlider = 0.0f;
  int collectedHammers = 0;
  int screenDiamonds = 0;
  // The screen last asked for; the analytics reports it when the app quits.
  ScreenType currentScreen = ScreenType::MainMenu;

  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void DisplayScoreSequence(int gems) { lastScoreSequence = gems; }
  void UpdateGemText(int gems, bool saveToPrefs) {
    if (saveToPrefs) engine::PlayerPrefs::SetInt("GEMS", gems);
  }
  void SetLevelText(int number) { levelText = number; }
  void SetSlider(float value) { levelSlider = value; }
  void HandleStartWithMoto() {}
  // Rewards of the result screen's and the shop's videos, counted until the screens are built.
  int collectGemsX2Calls = 0;
  int moreProgressionCalls = 0;
  int burstGems = 0;
  int offerHatUnlocks = 0;
  void CollectGemsX2() { ++collectGemsX2Calls; }
  void RewardMoreProgression() { ++moreProgressionCalls; }
  void BurstGems(int gems) { burstGems += gems; }
  void UnlockOfferHat() { ++offerHatUnlocks; }
  void SetMotorButton(bool) {}
  void CreateScreenDiamond(const engine::Vector3& /*worldPosition*/) { ++screenDiamonds; }
  void ShowHatOffer() { SetScreen(ScreenType::HatOffer); }
  void EnableChestRoom() { SetScreen(ScreenType::ChestRoom); }
  void ControlGroupPopUp() { ++controlGroupPopUps; }
  void ResetUI() { SetScreen(ScreenType::MainMenu); }
  void SetScreen(ScreenType s, bool rv = false, bool combined = false) {
    currentScreen = s;
    if (screenController) screenController->SetScreen(s, rv, combined);
  }

  static void Describe(engine::Fields<UIManager>& f);
};

}  // namespace game
