/*
 * Runs the shop room and the offer of a single skin, both of which stand the player on a podium
 * while the global update dispatcher is off. OpenShop saves the player's pose and kinematic state,
 * and CloseShop puts them back, so the two belong in pairs. An offer goes from
 * DisplayCharacterOffer through toBuyItem to TryToUnlock, which stores the purchase and closes the
 * offer after a short wait. UnlockCharacterWithID stands apart: it takes its own id and leaves
 * toBuyItem alone.
 */
#include "customization/ShopBehaivour.h"

#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/CostumizsationsShop.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"
#include "services/AnalitycsManager.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

namespace game {

namespace {

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

// A separate counter from the one ItemOfferScreen keeps. The spelling is part of the players'
// saved data; changing it would restart the walk at 0.
constexpr const char* kOfferSteps = "CHARATERS_OFFERS_STEPS";
constexpr float kOfferRopeThickness = 0.135f;
constexpr float kUnlockCloseSeconds = 0.5f;

std::string SkinKey(int id) {
  return "SKIN_" + std::to_string(id);
}

}  // namespace

void ShopBehaivour::SetDispatcher(bool on) {
  if (_globalUpdateManager) _globalUpdateManager->SetEnabled(on);
}

CharacterManager* ShopBehaivour::Character() const {
  // Looked up on every call, inactive children included, so no stale pointer is kept if the
  // character is replaced.
  return playerTransform ? playerTransform->GetGameObject()->GetComponentInChildren<CharacterManager>(true)
                         : nullptr;
}

void ShopBehaivour::SetPlayerKinematic(bool on) {
  auto* character = Character();
  if (!character || !character->myRigidbody) return;
  // Read before the body is forced kinematic. A second call with true before the matching false
  // would cache the forced state instead of the runner's own.
  if (on) cachedKinematic_ = character->myRigidbody->IsKinematic();
  // Closing gives the body back the state it had: a runner authored kinematic stays kinematic.
  character->myRigidbody->SetIsKinematic(on || cachedKinematic_);
}

void ShopBehaivour::RebuildLimbs(int frames) {
  // The rope strands are laid in world space: moved to a podium, they are laid again there.
  auto* character = Character();
  if (!character || !character->StringCharacter) return;
  for (auto& part : character->StringCharacter->stringParts)
    if (part) part->DelayedRebuild(frames);
}

void ShopBehaivour::PutOnPodium() {
  if (!playerTransform) return;
  playerTransform->SetPosition(kPodiumPosition);
  playerTransform->SetEulerAngles(kPodiumEuler);
}

void ShopBehaivour::OpenShop() {
  if (productLevelsBar) productLevelsBar->SetSizeDelta({184.0f, 30.0f});
  if (productLevelsGroup) {
    if (auto* r = dynamic_cast<engine::RectTransform*>(productLevelsGroup->GetTransform()))
      r->SetSizeDelta({184.0f, 30.0f});
    productLevelsGroup->spacing = -7.55f;
  }
  if (xmasSkinsButton) xmasSkinsButton->SetActive(true);
  if (auto* ui = UIManager::agent.Get()) {
    ui->SetScreen(ScreenType::ShopRoom, false);
    ui->SetCrossPromo(false);
  }
  isShopOpened = true;
  if (customizationShop) customizationShop->SetShopProductType(0);
  SetPlayerKinematic(true);
  if (myCanvas) myCanvas->SetEnabled(true);
  if (playerTransform) {
    // Must be read before PutOnPodium and the scaling below overwrite the pose. Local values are
    // kept because CloseShop writes local values back.
    cachedPlayerPosition = playerTransform->LocalPosition();
    cachedPlayerRotation = playerTransform->LocalEulerAngles();
    cachedPlayerScale_ = playerTransform->LocalScale();
  }
  SetDispatcher(false);
  PutOnPodium();
  if (playerTransform) playerTransform->SetLocalScale(engine::Vector3(kPodiumScale));
  if (shopEnviroment) shopEnviroment->SetActive(true);
  // Comes after the move and the scaling, so that the strands are laid for the podium pose.
  RebuildLimbs(2);
  // The level mark moves once the bar's layout has settled.
  StartCoroutine([](ShopBehaivour* self) -> engine::Routine {
    // About two frames, estimated from the last one: 16 ms gives a wait of 32 ms. Unscaled time
    // keeps it working while the game is paused.
    co_await engine::WaitForSecondsRealtime(engine::Time::UnscaledDeltaTime() * 2.0f);
    if (self->customizationShop) self->customizationShop->UpdateLevelPlaceholder();
  }(this));
}

void ShopBehaivour::CloseShop() {
  if (auto* ui = UIManager::agent.Get()) {
    ui->SetScreen(ScreenType::MainMenu, false);
    ui->SetCrossPromo(true);
  }
  isShopOpened = false;
  SetDispatcher(true);
  if (playerTransform) {
    playerTransform->SetLocalPosition(cachedPlayerPosition);
    playerTransform->SetLocalEulerAngles(cachedPlayerRotation);
    playerTransform->SetLocalScale(cachedPlayerScale_);
    if (auto* character = Character()) character->UpdateScale();
  }
  if (myCanvas) myCanvas->SetEnabled(false);
  if (shopEnviroment) shopEnviroment->SetActive(false);
  // Left until the player is back in place, so that physics cannot act on the body while it still
  // stands on the podium.
  SetPlayerKinematic(false);
}

void ShopBehaivour::DisplayCharacterOffer(int skinId) {
  // Id 0 asks for the next unowned skin in toUnlockItems; any other id is offered as given.
  if (skinId == 0) {
    const int count = static_cast<int>(toUnlockItems.size());
    // The clamp keeps a stored step usable after the list gets shorter: a step of 7 with 5 items
    // becomes 5, and the loop does not run.
    for (int i = std::clamp(GetInt(kOfferSteps, 0), 0, count); i < count; ++i) {
      if (GetInt(SkinKey(toUnlockItems[static_cast<size_t>(i)]), 0) == 0) {
        skinId = toUnlockItems[static_cast<size_t>(i)];
        // The next search starts after the skin offered now: of 5 items, offering index 2 stores
        // 3, and offering index 4 stores 0.
        SetInt(kOfferSteps, i + 1 < count ? i + 1 : 0);
        break;
      }
    }
  }
  // Marked after the walk: the player has seen the skin actually offered.
  SetInt(SkinKey(skinId) + "_D", 1);
  toBuyItem = skinId;
  PutOnPodium();
  if (offerEnviroment) offerEnviroment->SetActive(true);
  StringCharacter* figure = Character() ? Character()->StringCharacter.Get() : nullptr;
  if (figure) figure->ReviveForOffer(kPodiumScale, kOfferRopeThickness);
  if (auto* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::CharacterOffer, true);
  // The skin is selected before the limbs are rebuilt, so the delayed rebuild works on the figure
  // as offered.
  if (customizationShop) customizationShop->SelectCharacterSkin(skinId);
  RebuildLimbs(4);
  SetDispatcher(false);
}

void ShopBehaivour::DisableCharacterOffer() {
  // Changes no screen; callers pick the next one themselves, the main menu in TryToUnlock and the
  // win screen in ItemOfferScreen.
  if (offerEnviroment) offerEnviroment->SetActive(false);
  if (playerTransform) playerTransform->SetPosition({0, 0, 0});
}

void ShopBehaivour::TryToUnlock() {
  // Only an earlier offer close is stopped: a pending video unlock of another skin still lands.
  StopCoroutine(closeOffer_);
  // Ownership and selection are stored at once; only the closing waits.
  SetInt(SkinKey(toBuyItem), 1);
  SetInt("SELECTED_SKIN", toBuyItem);
  SetInt(SkinKey(toBuyItem) + "_D", 1);
  AnalitycsManager::ReportSkinUnlock(toBuyItem);
  // Hidden so that the offer cannot be declined during the closing wait.
  if (noThanks) noThanks->SetActive(false);
  // The handle is kept so that another unlock restarts the wait instead of closing the offer
  // twice.
  closeOffer_ = StartCoroutine([](ShopBehaivour* self) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(kUnlockCloseSeconds);
    // The offer screen closes back to the menu.
    self->DisableCharacterOffer();
    if (auto* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::MainMenu, false);
  }(this));
}

void ShopBehaivour::UnlockCharacterWithID(int id) {
  // The object and the id are passed as parameters, not captured: parameters are copied into the
  // coroutine's frame, while captures would die with the temporary lambda at the first suspension.
  StartCoroutine([](ShopBehaivour* self, int skin) -> engine::Routine {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    // Stored before the shop calls, so that the refreshed shop can already show the skin as owned.
    SetInt(SkinKey(skin), 1);
    if (auto* shop = self->customizationShop.Get()) {
      shop->SelectCharacterSkin(skin);
      shop->SelectItem(skin);
      shop->UpdateShopUI();
    }
    SetInt("SELECTED_SKIN", skin);
  }(this, id));
}

void ShopBehaivour::Describe(engine::Fields<ShopBehaivour>& f) {
  using S = ShopBehaivour;
  f.Field("playerTransform", &S::playerTransform)
      .Field("_globalUpdateManager", &S::_globalUpdateManager)
      .Field("shopEnviroment", &S::shopEnviroment)
      .Field("myCanvas", &S::myCanvas)
      .Field("customizationShop", &S::customizationShop)
      .Field("toBuyItem", &S::toBuyItem)
      .Field("isShopOpened", &S::isShopOpened)
      .Field("productLevelsBar", &S::productLevelsBar)
      .Field("productLevelsGroup", &S::productLevelsGroup)
      .Field("xmasSkinsButton", &S::xmasSkinsButton)
      .Field("toUnlockItems", &S::toUnlockItems)
      .Field("offerEnviroment", &S::offerEnviroment)
      .Field("noThanks", &S::noThanks)
      .Method("OpenShop", &S::OpenShop)
      .Method("CloseShop", &S::CloseShop)
      .Method("DisplayCharacterOffer", &S::DisplayCharacterOffer)
      .Method("DisableCharacterOffer", &S::DisableCharacterOffer)
      .Method("TryToUnlock", &S::TryToUnlock)
      .Method("UnlockCharacterWithID", &S::UnlockCharacterWithID);
}

}  // namespace game
