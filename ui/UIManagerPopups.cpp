// The popups between a won level and its Win screen: the hat offer for the hat picked up on the
// track, the chest room once three keys are held, the gift's close, the skin offer's close, the
// new-vehicle screens and the new-vehicle pop-up that covers the level's end after the second level.

#include <algorithm>

#include "core/GameManager.h"
#include "customization/CustomizationManager.h"
#include "customization/ShopBehaivour.h"
#include "economy/ChestRoomController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Show.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "services/AnalitycsManager.h"
#include "ui/NextMapBar.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;

namespace {

constexpr float kTurntableYaw = 140.0f;
constexpr float kTurntableSwing = 3.0f;
// The wait leaves the unlocked mark on view for two seconds before FinishHatOffer takes the offer
// away.
constexpr float kUnlockCloseDelay = 2.0f;

using engine::Show;

// Null passes through and an index past the last child gives null, so calls can be nested.
// ChildOf(ChildOf(root, 1), 0) gives null if either level is absent.
engine::GameObject* ChildOf(engine::GameObject* o, int index) {
  if (!o || o->GetTransform()->ChildCount() <= index) return nullptr;
  return o->GetTransform()->GetChild(index)->GetGameObject();
}

// Null until a GameManager exists and holds a customization manager, so callers test the result
// before using it.
CustomizationManager* Looks() {
  return GameManager::agent ? GameManager::agent->CustomizationManager.Get() : nullptr;
}

}  // namespace

void UIManager::DescribePopups(engine::Fields<UIManager>& f) {
  f.Field("hatOfferENV", &UIManager::hatOfferENV)
      .Field("hatOfferUI", &UIManager::hatOfferUI)
      .Field("hatsModels", &UIManager::hatsModels)
      .Field("hatsModelOfferRoot", &UIManager::hatsModelOfferRoot)
      .Field("chestBG", &UIManager::chestBG)
      .Field("giftRoot", &UIManager::giftRoot)
      .Field("vehProgressionRV", &UIManager::vehProgressionRV)
      .Field("vehProgressionNRV", &UIManager::vehProgressionNRV)
      .Field("newVehicleNextButton", &UIManager::newVehicleNextButton)
      .Field("_shopBehaivour", &UIManager::_shopBehaivour)
      .Method("ShowHatOffer", &UIManager::ShowHatOffer)
      .Method("CloseHatOffer", &UIManager::CloseHatOffer)
      .Method("EnableChestRoom", &UIManager::EnableChestRoom)
      .Method("CloseChestRoom", &UIManager::CloseChestRoom)
      .Method("CloseGiftOffer", &UIManager::CloseGiftOffer)
      .Method("CloseCharacterOffer", &UIManager::CloseCharacterOffer)
      .Method("ShowUnlockedVehScreen", &UIManager::ShowUnlockedVehScreen)
      .Method("CloseVehScreen", &UIManager::CloseVehScreen);
}

// AddKey caps the stored count at three, so from there only a full set passes. EnableChestRoom
// sets the count to zero, which makes this false again until three more keys are picked up.
bool UIManager::canOpenChestRoom() const {
  return engine::PlayerPrefs::GetInt("KEYS_COUNT", 0) > 2;
}

// Nothing opens here. The id and the flag wait until the vehicle screen closes, and CloseVehScreen
// or the pop-up's next control then calls ShowHatOffer. The flag stays set until ResetPopups.
void UIManager::ReportHatOffer(int hatID) {
  currentHatID = hatID;
  shouldShowHatOffer = true;
}

// Opens the offer for the hat recorded in currentHatID, so ReportHatOffer has to come first. From
// here the offer ends either through CloseHatOffer or through UnlockOfferHat, and both finish in
// FinishHatOffer.
void UIManager::ShowHatOffer() {
  SetScreen(ScreenType::HatOffer, true, false);
  Show(hatOfferENV.Get(), true);
  for (auto& model : hatsModels) Show(model.Get(), false);
  if (engine::GameObject* turntable = hatsModelOfferRoot.Get()) {
    engine::Transform* t = turntable->GetTransform();
    // The swing below loops without end and has this transform as its target. Without the kill, a
    // second offer would leave two swings turning the same turntable.
    tw::Kill(t);
    t->SetLocalEulerAngles(engine::Vector3(0.0f, -kTurntableYaw, 0.0f));
    // The short way round: an 80-degree swing through the back, to and fro.
    tw::LocalRotate(t, engine::Vector3(0.0f, kTurntableYaw, 0.0f), kTurntableSwing, tw::RotateMode::Fast)
        .SetEase(tw::Ease::Linear)
        .SetLoops(-1, tw::LoopType::Yoyo)
        .SetTarget(t);
  }
  // Hat ids count from kFirstTrackHat while the models count from zero, so the first track hat
  // maps to model 0. An id outside the list is only logged, and the offer still opens without a
  // model.
  const int model = currentHatID - CustomizationManager::kFirstTrackHat;
  if (model >= 0 && model < static_cast<int>(hatsModels.size()))
    Show(hatsModels[static_cast<size_t>(model)].Get(), true);
  else
    engine::LogF("UIManager: the hat offer has no model for hat ", currentHatID);

  CustomizationManager* looks = Looks();
  // Without a customization manager the order counts as empty, and the step stored below is then
  // 0.
  const int order = looks ? static_cast<int>(looks->hatsUnlockOrder.size()) : 0;
  // A stored step past the order (a shorter order in a later build) starts it again.
  int steps = std::clamp(engine::PlayerPrefs::GetInt("HAT_STEPS", 0), 0, std::max(order, 0)) + 1;
  // With an order of 5, a stored 3 becomes 4, and a stored 4 reaches 5 and wraps to 0. A stored 9
  // is first clamped to 5, becomes 6 and wraps as well.
  engine::PlayerPrefs::SetInt("HAT_STEPS", steps >= order ? 0 : steps);
  // These two flags guard the ways out: open lets a close or an unlock through, and closing blocks
  // both while an unlock waits for its delayed end.
  hatOfferOpen_ = true;
  hatOfferClosing_ = false;
  engine::LogF("UIManager: the hat offer shows hat ", currentHatID);
}

// Grants the hat at once and closes later. The preferences are written before the delay, because
// FinishHatOffer reads SELECTED_HAT to decide which hat the character keeps. A second press during
// the wait is stopped by the guard, so the unlock is reported once per offer.
void UIManager::UnlockOfferHat() {
  if (!hatOfferOpen_ || hatOfferClosing_) return;
  Show(ChildOf(ChildOf(hatOfferENV.Get(), 1), 0), true);
  const std::string id = std::to_string(currentHatID);
  engine::PlayerPrefs::SetInt("HAT_" + id, 1);
  engine::PlayerPrefs::SetInt("HAT_" + id + "_D", 1);
  engine::PlayerPrefs::SetInt("SELECTED_HAT", currentHatID);
  // The unlock button goes away here and the mark above appears. ResetPopups reverses both for the
  // next offer.
  Show(ChildOf(hatOfferUI.Get(), 0), false);
  AnalitycsManager::ReportHatUnlock(currentHatID);
  // The offer's own close is inert from here: the keys the chest room spends are spent once.
  hatOfferClosing_ = true;
  // The delayed call checks this reference before it uses the hub, which may be gone when the time
  // is up.
  engine::Ref<UIManager> self(this);
  tw::DelayedCall(
      kUnlockCloseDelay,
      [self] {
        if (self) self->FinishHatOffer();
      },
      false)
      .SetTarget(this);
}

// The decline path: it does nothing when no offer is open, and nothing during the wait after an
// unlock, when the delayed call does the closing.
void UIManager::CloseHatOffer() {
  if (!hatOfferOpen_ || hatOfferClosing_) return;
  FinishHatOffer();
}

// The common end of a declined and an accepted offer. The open flag is cleared before anything
// else, so a repeated call returns at once and cannot lead on to the next screen twice.
void UIManager::FinishHatOffer() {
  if (!hatOfferOpen_) return;
  hatOfferOpen_ = false;
  hatOfferClosing_ = false;
  Show(hatOfferENV.Get(), false);
  engine::LogF("UIManager: the hat offer closed", canOpenChestRoom() ? " toward the chest room" : "");
  // After an unlock the selected hat is the offered one; a declined offer puts the old one back.
  if (CustomizationManager* looks = Looks())
    looks->SetCharacterHat(engine::PlayerPrefs::GetInt("SELECTED_HAT", 0), currentHatID, false);
  // A full set of keys puts the chest room between the offer and the Win screen; CloseChestRoom
  // then leads on to Win.
  if (canOpenChestRoom())
    EnableChestRoom();
  else
    SetScreen(ScreenType::Win, true, false);
}

// The keys are spent on entry, not on close, so one set opens the room once. The progression is
// refreshed after the count is stored, so it runs with zero keys.
void UIManager::EnableChestRoom() {
  SetScreen(ScreenType::ChestRoom, false, false);
  Show(chestBG.Get(), true);
  engine::PlayerPrefs::SetInt("KEYS_COUNT", 0);
  GetKeysProgression();
}

// The room's game is cleared before the Win screen replaces it. A scene without a chest room
// controller still gets to Win.
void UIManager::CloseChestRoom() {
  if (ChestRoomController* room = ChestRoomController::ins()) room->ClearGame();
  SetScreen(ScreenType::Win, true, false);
  Show(chestBG.Get(), false);
}

// Makes the same choice as the end of the hat offer: three keys lead to the chest room, fewer lead
// straight to Win.
void UIManager::CloseGiftOffer() {
  Show(giftRoot.Get(), false);
  if (canOpenChestRoom())
    EnableChestRoom();
  else
    SetScreen(ScreenType::Win, true, false);
}

// Returns from the skin offer to the results, with the gem reward in place of the finished
// progression. The map bar is raised and refreshed here, except on race and bonus levels, which do
// not show it.
void UIManager::CloseCharacterOffer() {
  if (_shopBehaivour) _shopBehaivour->DisableCharacterOffer();
  SetScreen(ScreenType::Win, true, false);
  Show(characterProgressionScreen.Get(), false);
  Show(gemRewardScreen.Get(), true);
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->NextMapBar && !RaceOrBonusLevel()) {
    gm->NextMapBar->GetGameObject()->SetActive(true);
    RefreshMapBarUnlessRaceOrBonus(1.0f);
  }
}

// Switches a screen's canvas and its first raycaster directly, without going through SetScreen.
// Drawing and input are switched together, so a hidden screen does not keep taking touches through
// that raycaster.
void UIManager::SetScreenCanvas(ScreenType type, bool on) {
  UIScreenView* view = screenController ? screenController->View(type) : nullptr;
  UIScreen* screen = view ? view->uiScreen.Get() : nullptr;
  if (!screen) return;
  if (screen->mainCanvas) screen->mainCanvas->SetEnabled(on);
  if (!screen->raycasters.empty() && screen->raycasters[0]) screen->raycasters[0]->SetEnabled(on);
}

// Lays the new-vehicle screen over the level's end by switching canvases. The Win screen is only
// hidden, so the next control can bring it back by enabling its canvas again.
void UIManager::ControlGroupPopUp() {
  ++controlGroupPopUps;
  SetScreenCanvas(ScreenType::NewVeh, true);
  SetScreenCanvas(ScreenType::Win, false);
  SetScreenCanvas(ScreenType::HatOffer, false);
  Show(hatOfferENV.Get(), false);
  Show(chestBG.Get(), true);
  Show(vehProgressionNRV.Get(), true);
  UIScreenView* view = screenController ? screenController->View(ScreenType::NewVeh) : nullptr;
  UIScreen* newVeh = view ? view->uiScreen.Get() : nullptr;
  if (newVeh)
    for (auto& animator : newVeh->legacyAnimators)
      if (animator) animator->SetEnabled(true);
  // Added once: a pop-up shown again must not run the next control's work twice.
  if (newVehicleHandlerAdded_ || !newVehicleNextButton) return;
  newVehicleHandlerAdded_ = true;
  engine::Ref<UIManager> self(this);
  // The handler reads shouldShowHatOffer when pressed, not when added, so one handler serves later
  // pop-ups too. A waiting hat offer comes before the Win canvas, and its own close then leads to
  // Win.
  newVehicleNextButton->AddListener([self] {
    if (!self) return;
    Show(self->chestBG.Get(), false);
    UIScreenView* v = self->screenController ? self->screenController->View(ScreenType::NewVeh) : nullptr;
    if (v && v->uiScreen) v->uiScreen->KillMyAnimations();
    self->SetScreenCanvas(ScreenType::NewVeh, false);
    if (self->shouldShowHatOffer)
      self->ShowHatOffer();
    else
      self->SetScreenCanvas(ScreenType::Win, true);
  });
}

// The flag picks which of the two progressions appears and is also handed to SetScreen. Only the
// chosen one is switched; the other keeps its state.
void UIManager::ShowUnlockedVehScreen(bool isRewardedVideo) {
  Show(chestBG.Get(), true);
  Show(isRewardedVideo ? vehProgressionRV.Get() : vehProgressionNRV.Get(), true);
  SetScreen(ScreenType::NewVeh, isRewardedVideo, false);
}

void UIManager::CloseVehScreen() {
  Show(chestBG.Get(), false);
  // A hat picked up on the track is offered first; closing that offer leads on to the chest room
  // or to Win.
  if (shouldShowHatOffer)
    ShowHatOffer();
  else
    SetScreen(ScreenType::Win, true, false);
}

// Prepares the popups for another level. Clearing the flag keeps an old hat from being offered
// again; currentHatID may stay, since it is read only once an offer opens.
void UIManager::ResetPopups() {
  shouldShowHatOffer = false;
  // The next offer starts with its unlock button and without the unlocked mark.
  Show(ChildOf(hatOfferUI.Get(), 0), true);
  Show(ChildOf(ChildOf(hatOfferENV.Get(), 1), 0), false);
}

}  // namespace game
