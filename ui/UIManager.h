#pragma once
// The screens' hub: the screen switcher and the state the screens share — the current screen, the
// gem counter ("GEMS") and the key slots ("KEYS_COUNT"); the run HUD (level numbers, sliders,
// flying gems and key, power-up countdowns); the level-end results (skin progression, gem reward
// with its multiplier needle, the gem burst into the counter); the popups between a won level
// and its results (the hat offer, the chest room, the gift's close, the new-vehicle screens and
// the new-vehicle pop-up), each closing toward the Win screen or the next popup that is due.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "runners/PowerUp.h"
#include "ui/ScreenType.h"
#include "ui/UIScreenController.h"

namespace game {

class ShopBehaivour;

enum class SliderType { Cannon, LevelSlider, HealthBarSlider };
ENGINE_ENUM_NAMES(SliderType, "Cannon", "LevelSlider", "HealthBarSlider")

// An entry of the skin progression table; vehicle entries are skipped by the walk.
struct ProgressionReward {
  bool isVehicle = false;
  int CharacterSkinId = 0;
  static void Describe(engine::Fields<ProgressionReward>& f);
};

class UIManager : public engine::Behaviour {
 public:
  static inline engine::Ref<UIManager> agent;

  // ---- screens, gems and keys
  engine::Ref<UIScreenController> screenController;
  ScreenType currentScreen = ScreenType::MainMenu;
  engine::Ref<engine::ui::Text> diamoundText;
  std::vector<engine::Ref<engine::ui::Image>> keys;
  engine::Ref<engine::GameObject> motorButton;

  // ---- run HUD
  std::vector<engine::Ref<engine::ui::Slider>> _sliders;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RectTransform> diamondCounter;
  std::vector<engine::Ref<engine::ui::Image>> screenGems;
  int currentScreenGemIndex = 0;
  int collectedGems = 0;
  engine::Ref<engine::GameObject> key;
  engine::Ref<engine::ui::Text> from;
  engine::Ref<engine::ui::Text> to;
  engine::Ref<engine::ui::Button> closeShopButton;
  // By power-up kind; each icon's parent is its frame.
  std::vector<engine::Ref<engine::ui::Image>> powerUpIcons;
  engine::Ref<engine::GameObject> playerRaceIcon;
  engine::Ref<engine::GameObject> oppoentRaceIcon;
  // The last values set, for the run summary and the runner's checks.
  int levelText = 0;
  float levelSlider = 0.0f;

  // ---- level-end results
  std::vector<ProgressionReward> progressionRewards;
  std::vector<ProgressionReward> progressionRewardsControl;
  engine::Ref<engine::GameObject> characterProgressionScreen;
  engine::Ref<engine::GameObject> gemRewardScreen;
  engine::Ref<engine::GameObject> collectx2Button;
  engine::Ref<engine::ui::Text> gemRewardText;
  engine::Ref<engine::ui::Text> hammerRewardText;
  engine::Ref<engine::GameObject> rvFinsihA;
  engine::Ref<engine::GameObject> rvFinishB;
  engine::Ref<engine::GameObject> btt_next;
  engine::Ref<engine::GameObject> btt_multiply;
  int collectedHammers = 0;
  int totalGemsAmount = 0;
  bool collected = false;
  bool hasViewedRVX2 = false;
  int currentMultiplier = 2;
  int currentCharacterRewardId = -1;
  engine::Ref<engine::ui::UIParticleImage> burstGemParticles;
  int startGemAmount = 0;
  int endGemAmount = 0;
  int steps = 0;
  int particleCount = 0;
  engine::Ref<engine::ui::Image> characterSlider;
  engine::Ref<engine::ui::Text> characterSliderPercentageText;
  bool shouldShowOffer = false;
  int characterRVRate = 1;
  // The argument of the last DisplayScoreSequence (the level's bonus or lane multiplier).
  int lastScoreSequence = -1;

  // ---- post-level popups
  // The hat offer's 3D scene (its second child's first child is the unlocked mark) and its
  // controls (the first child is the unlock button).
  engine::Ref<engine::GameObject> hatOfferENV;
  engine::Ref<engine::GameObject> hatOfferUI;
  // Entry k shows hat k + 6, the first hat the track offers.
  std::vector<engine::Ref<engine::GameObject>> hatsModels;
  engine::Ref<engine::GameObject> hatsModelOfferRoot;
  int currentHatID = 0;
  // A hat offer is due at the level end; cleared at the soft reset.
  bool shouldShowHatOffer = false;
  engine::Ref<engine::GameObject> chestBG;
  engine::Ref<engine::GameObject> giftRoot;
  engine::Ref<engine::GameObject> vehProgressionRV;
  engine::Ref<engine::GameObject> vehProgressionNRV;
  engine::Ref<engine::ui::Button> newVehicleNextButton;
  engine::Ref<ShopBehaivour> _shopBehaivour;
  // New-vehicle pop-ups shown since the app started, for the level-end checks.
  int controlGroupPopUps = 0;

  // Three keys or more ("KEYS_COUNT").
  bool canOpenChestRoom() const;
  void ReportHatOffer(int hatID);
  void ShowHatOffer();
  // The hat video's reward: the hat is the player's, and the offer closes 2 s later.
  void UnlockOfferHat();
  // Runs once per showing, and not while an unlock's close is on its way.
  void CloseHatOffer();
  void EnableChestRoom();
  void CloseChestRoom();
  void CloseGiftOffer();
  void CloseCharacterOffer();
  // The new-vehicle pop-up over the level's end screens, switching canvases without the switcher.
  void ControlGroupPopUp();
  void ShowUnlockedVehScreen(bool isRewardedVideo);
  void CloseVehScreen();

  // ---- screens, gems and keys
  void SetScreen(ScreenType type, bool shouldShowRvButtons = false, bool isComboRVPlacement = false);
  // A screen by name, for the buttons of the scene (a close returning to its screen).
  void ShowScreen(const std::string& screenName);
  // Runs `onScreen` once the view of `type` is shown and `additionalDelay` seconds more have
  // passed (a later frame even for 0). Start it on the hub.
  engine::Routine WaitForScreen(ScreenType type, std::function<void()> onScreen, float additionalDelay);
  void SetCrossPromo(bool status);
  void PlayCurrentScreenNextAnimation(bool shouldIncrementIndex);
  void AddGems(int amount, bool updateText);
  void UpdateGemText(int gems, bool saveToPrefs);
  void ResetUI();

  // ---- run HUD
  void SetSlider(SliderType type, float value);
  void SetSlider(SliderType type, bool activeStatus);
  void CreateScreenDiamond(const engine::Vector3& wordPosition);
  void AddKey(const engine::Vector3& worldPosition);
  void SetLevelText(int level);
  void SetMotorButton(bool status);
  void HandleStartWithMoto();
  // `type` is the power-up's kind as a number (its icon's index).
  void ShowPowerUpIcon(float time, PowerUps kind);
  void DisablePowerupIcons();

  // ---- level-end results
  void DisplayScoreSequence(int _multiplier);
  bool UpdateCharacterProgression(int skinId, int amount);
  void RewardMoreProgression();
  void ShowCharacterOfferB();
  void CollectGems();
  void CollectGemsX2();
  void BurstGems(int gems);
  void OnGemReachTarget();
  void OnGemBurstEnd();
  // Progression steps per skin offer for the level index "LEVEL"; `current` for the levels that keep it.
  static int ProgressionRateFor(int level, int current);
  // The level's gem reward: at least 10; on a bonus level the lane multiplier times half the gems.
  static int RewardAmount(int collected, int multiplier, bool bonusLevel);
  // Burst images per second for a burst that ends at (or adds) `gems`.
  static int BurstRate(int gems);

  static void Describe(engine::Fields<UIManager>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void GetKeysProgression();
  bool ProgressReward(bool shouldRestart);
  void RevealResults(int multiplier, int stepsAtStart);
  void ShowGemReward(int multiplier);
  void ShowProgression(int stepsNow);
  void PlayBurst(int start, int gems, int rateFrom);
  void RefreshMapBarUnlessRaceOrBonus(float seconds);
  bool RaceOrBonusLevel() const;
  // A world position as a point of the screen (the camera's, or the position itself without one).
  engine::Vector3 ScreenPointOf(const engine::Vector3& world) const;

  // The frame scale of each power-up icon before its pulse.
  std::vector<engine::Vector3> powerUpScales_;

  // ---- post-level popups
  static void DescribePopups(engine::Fields<UIManager>& f);
  void FinishHatOffer();
  void ResetPopups();
  void SetScreenCanvas(ScreenType type, bool on);
  bool hatOfferOpen_ = false;
  bool hatOfferClosing_ = false;
  bool newVehicleHandlerAdded_ = false;
};

}  // namespace game
