/*
 * Chooses up to three skins the player lacks, dresses the figure in one of them on a podium, and
 * unlocks the chosen one after a rewarded video. Engage passes the ids from ChooseSkins to layout
 * B, which keeps them in characterOffers; previews and unlocking work from that array and from
 * toBuyItem. Showing an offer reparents the figure and switches the global update dispatcher off,
 * and CloseCharacterOffer undoes both. A skin only tried on is never saved: Unlock alone writes
 * ownership and the selection here.
 */
#include "customization/ItemOfferScreen.h"

#include <string>

#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/CostumizsationsShop.h"
#include "customization/CustomizationManager.h"
#include "customization/ShopBehaivour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

namespace game {

namespace PlayerPrefs = engine::PlayerPrefs;

namespace {

// Null while there is no game manager or it has no customization manager, so callers test the
// result.
CustomizationManager* Looks() {
  GameManager* gm = GameManager::agent.Get();
  return gm ? gm->CustomizationManager.Get() : nullptr;
}

std::string SkinKey(int id) {
  return "SKIN_" + std::to_string(id);
}

}  // namespace

void OfferPreset::Describe(engine::Fields<OfferPreset>& f) {
  f.Field("skin_ids", &OfferPreset::skin_ids);
}

void ItemOfferScreen::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
}

// A key never written reads as 0, so an unknown skin counts as not owned.
bool ItemOfferScreen::IsSkinUnlocked(int skin_id) {
  return PlayerPrefs::GetInt(SkinKey(skin_id), 0) == 1;
}

// ---------------------------------------------------------------- choosing

void ItemOfferScreen::Engage() {
  DisplayCharacterOfferB(ChooseSkins());
}

std::array<int, ItemOfferScreen::kOptions> ItemOfferScreen::ChooseSkins() {
  return ChooseSkins(engine::Random::Global());
}

// The generator matters only to the random flow. The premade flow ignores it and moves the stored
// step on, so calling this twice can give two different offers.
std::array<int, ItemOfferScreen::kOptions> ItemOfferScreen::ChooseSkins(engine::Random& random) {
  return isPremadFlow ? PremadeSkins() : RandomSkins(random);
}

// Options are filled from the left, so a -1 in the first place means the whole offer is empty; the
// display methods rely on that.
std::array<int, ItemOfferScreen::kOptions> ItemOfferScreen::PremadeSkins() {
  std::array<int, kOptions> chosen{-1, -1, -1};
  const int n = PlayerPrefs::GetInt("OFFER_STEPS", 0);
  const int presets = static_cast<int>(OfferPresets.size());
  // No presets, no offer: nothing to walk (and no step counted).
  if (presets == 0) return chosen;
  int filled = 0;
  // The second modulo keeps the start in range for a negative count too: with 4 presets, a count
  // of 6 starts at preset 2, and -1 gives -1 + 4 = 3.
  const int start = ((n % presets) + presets) % presets;
  // Owned skins leave gaps, which the following presets fill. The walk makes one lap at most, so
  // it ends even when everything is owned.
  for (int visit = 0; visit < presets && filled < kOptions; ++visit) {
    const OfferPreset& preset = OfferPresets[static_cast<size_t>((start + visit) % presets)];
    for (int id : preset.skin_ids) {
      if (filled == kOptions) break;
      if (!IsSkinUnlocked(id)) chosen[static_cast<size_t>(filled++)] = id;
    }
  }
  // Counted even when the lap found nothing, so the next offer starts one preset further on.
  PlayerPrefs::SetInt("OFFER_STEPS", n + 1);
  return chosen;
}

std::array<int, ItemOfferScreen::kOptions> ItemOfferScreen::RandomSkins(engine::Random& random) const {
  std::array<int, kOptions> chosen{-1, -1, -1};
  const CostumizsationsShop* shop = _shopBehaivour ? _shopBehaivour->customizationShop.Get() : nullptr;
  std::vector<int> candidates;
  // The shop decides what is owned when one is assigned; otherwise the saved keys do.
  for (int id : progressionRewardsControl) {
    const bool owned = shop ? shop->CheckProductAvailability(0, id) : IsSkinUnlocked(id);
    if (!owned) candidates.push_back(id);
  }
  // Each pick leaves the candidate list, so an id listed once cannot be offered twice. With two
  // candidates left, the third option stays -1.
  for (auto& choice : chosen) {
    if (candidates.empty()) break;
    const int k = random.Range(0, static_cast<int>(candidates.size()));
    choice = candidates[static_cast<size_t>(k)];
    candidates.erase(candidates.begin() + k);
  }
  return chosen;
}

std::vector<int> ItemOfferScreen::GetNextSkinToUnlock(int currentIndex) const {
  const int presets = static_cast<int>(OfferPresets.size());
  for (int visit = 0; visit < presets; ++visit) {
    // An index past either end wraps: with 3 presets, 4 starts at preset 1 and -1 at preset 2.
    // Unlike PremadeSkins, this walk moves no stored step.
    const OfferPreset& preset =
        OfferPresets[static_cast<size_t>(((currentIndex + visit) % presets + presets) % presets)];
    // One unowned skin is enough to return the whole preset, so the result may also hold owned
    // ids.
    for (int id : preset.skin_ids)
      if (!IsSkinUnlocked(id)) return preset.skin_ids;
  }
  return {};
}

// ---------------------------------------------------------------- showing

void ItemOfferScreen::ShowOnPodium(bool layoutA) {
  if (UIManager* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::NewCharacterOffer, false);
  if (variantA) variantA->GetGameObject()->SetActive(layoutA);
  if (variantB) variantB->GetGameObject()->SetActive(!layoutA);
  if (CameraMan* cameras = CameraMan::agent.Get()) cameras->SetCamera(ActionCameraType::WinCamera, true);
  CharacterManager* runner = GameManager::Player();
  if (runner && characterOfferModelRoot) {
    engine::Transform* root = runner->GetTransform();
    // The parent is remembered only on the first move. If another offer is shown before closing,
    // the figure already hangs under the podium, and saving that parent would lose its way back to
    // the runner.
    if (!figureOnPodium_) figureParent_.Reset(root->Parent());
    figureOnPodium_ = true;
    root->SetParent(characterOfferModelRoot, false);
    if (runner->StringCharacter)
      runner->StringCharacter->ReviveForOffer(kPreviewScale, kPreviewRopeThickness);
    // Reset after the reparenting, so that the figure stands exactly on characterOfferModelRoot
    // and takes its size and facing from it.
    root->SetLocalScale(engine::Vector3(1.0f));
    root->SetLocalPosition(engine::Vector3(0.0f));
    root->SetLocalRotation(engine::Quat::Identity());
    // Keeps physics from pulling the body off the podium.
    if (runner->myRigidbody) runner->myRigidbody->SetIsKinematic(true);
  }
  if (GlobalUpdateManager* dispatcher = GlobalUpdateManager::agent.Get()) dispatcher->SetEnabled(false);
}

void ItemOfferScreen::PutOn(int skinId) {
  if (CustomizationManager* looks = Looks()) looks->SetCharacterSkin(skinId);
  CharacterManager* runner = GameManager::Player();
  if (!runner || !runner->StringCharacter) return;
  // The skin goes on first, then each limb is rebuilt after kRebuildFrames frames, because the
  // rope strands are laid in world space and must be laid again where the figure now stands.
  for (auto& part : runner->StringCharacter->stringParts)
    if (part) part->DelayedRebuild(kRebuildFrames);
}

void ItemOfferScreen::MovePlaceholder(engine::RectTransform* mark, engine::ui::Image* option) {
  if (!mark || !option) return;
  // The world position is copied, so the mark and the option need not share a parent.
  mark->SetPosition(option->GetTransform()->Position());
}

void ItemOfferScreen::ShowOptions(const std::vector<engine::Ref<engine::ui::Image>>& images) {
  CustomizationManager* looks = Looks();
  for (int i = 0; i < kOptions && i < static_cast<int>(images.size()); ++i) {
    engine::ui::Image* picture = images[static_cast<size_t>(i)];
    if (!picture) continue;
    const int skin = characterOffers[static_cast<size_t>(i)];
    engine::Transform* control = picture->GetTransform()->Parent();
    // The picture's parent is the whole control, so an empty option disappears completely: offers
    // of {7, -1, -1} leave one control visible.
    if (control) control->GetGameObject()->SetActive(skin != -1);
    if (skin == -1) continue;
    if (looks) picture->sprite = looks->GetSkinIcon(skin);
    // Clears any enlargement left by a Showcase pulse that was cut short.
    picture->GetTransform()->SetLocalScale(engine::Vector3(1.0f));
  }
}

void ItemOfferScreen::DisplayCharacterOfferB(const std::array<int, kOptions>& skinsId) {
  characterOffers = skinsId;
  // Every skin owned (or no presets): there is nothing to offer, and nothing may be put on.
  if (skinsId[0] == -1) {
    engine::Log("ItemOfferScreen: no skin left to offer");
    return;
  }
  // The figure must be on the podium before PutOn, whose delayed rebuild lays the ropes at its new
  // place.
  ShowOnPodium(false);
  PutOn(skinsId[0]);
  engine::ui::Image* first = optionsImages.empty() ? nullptr : optionsImages[0].Get();
  MovePlaceholder(placeholder, first);
  toBuyItem = skinsId[0];
  ShowOptions(optionsImages);
  // Again once the options' layout has settled.
  StartCoroutine([](ItemOfferScreen* self) -> engine::Routine {
    // Real time, so the mark is corrected even while game time stands still.
    co_await engine::WaitForSecondsRealtime(kSettleSeconds);
    if (!self->optionsImages.empty()) self->MovePlaceholder(self->placeholder, self->optionsImages[0]);
  }(this));
}

void ItemOfferScreen::DisplayCharacterOfferA(const std::array<int, kOptions>& skinsId) {
  characterOffers = skinsId;
  if (skinsId[0] == -1) return;
  ShowOnPodium(true);
  PutOn(skinsId[0]);
  toBuyItem = skinsId[0];
  ShowOptions(optionsImagesA);
  StartCoroutine(Showcase());
}

// Wears each offered skin in turn without end. It leaves toBuyItem alone; WatchRVToUnlockOfferA
// sets that from the option picked.
engine::Routine ItemOfferScreen::Showcase() {
  for (;;) {
    for (int i = 0; i < kOptions; ++i) {
      const int skin = characterOffers[static_cast<size_t>(i)];
      if (skin == -1 || i >= static_cast<int>(optionsImagesA.size()) ||
          !optionsImagesA[static_cast<size_t>(i)])
        continue;
      engine::ui::Image* picture = optionsImagesA[static_cast<size_t>(i)];
      PutOn(skin);
      MovePlaceholder(placeholderA, picture);
      // Four loops of 0.5 s grow and shrink the picture twice in 2 s, matching the wait below, so
      // it is back at its starting size when the next skin is shown.
      engine::tween::Scale(picture->GetTransform(), 1.2f, 0.5f).SetLoops(4, engine::tween::LoopType::Yoyo);
      co_await engine::WaitForSeconds(2.0f);
    }
    // Without this yield, a pass in which every option is skipped would loop forever and freeze
    // the game.
    co_await engine::NextFrame();
  }
}

void ItemOfferScreen::SetOfferSkinPreview(int index) {
  if (index < 0 || index >= kOptions) return;
  const int skin = characterOffers[static_cast<size_t>(index)];
  // Picking the skin already worn is ignored, which spares a needless dressing and rebuild.
  if (skin == -1 || skin == toBuyItem) return;
  PutOn(skin);
  if (index < static_cast<int>(optionsImages.size()))
    MovePlaceholder(placeholder, optionsImages[static_cast<size_t>(index)]);
  toBuyItem = skin;
}

// ---------------------------------------------------------------- unlocking and closing

void ItemOfferScreen::Unlock() {
  // Stays -1 until an offer has been shown, so there is nothing to unlock before that.
  if (toBuyItem < 0) return;
  PlayerPrefs::SetInt(SkinKey(toBuyItem), 1);
  PlayerPrefs::SetInt(SkinKey(toBuyItem) + "_D", 1);
  // Saved before the close below, because CloseCharacterOffer dresses the figure from the saved
  // choice; without an unlock, the earlier skin comes back.
  PlayerPrefs::SetInt("SELECTED_SKIN", toBuyItem);
  AnalitycsManager::ReportSkinUnlock(toBuyItem);
  StartCoroutine([](ItemOfferScreen* self) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(kCloseSeconds);
    self->CloseCharacterOffer();
  }(this));
}

void ItemOfferScreen::ClaimRV() {
  // The video may outlast this screen, so the callback holds a Ref and tests it instead of using a
  // raw pointer. Unlock reads toBuyItem when the reward arrives, not when the video starts.
  engine::Ref<ItemOfferScreen> self(this);
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Unlock_Skin, [self] {
    if (self) self->Unlock();
  });
}

void ItemOfferScreen::WatchRVToUnlockOfferA(int index) {
  if (index < 0 || index >= kOptions || characterOffers[static_cast<size_t>(index)] == -1) return;
  toBuyItem = characterOffers[static_cast<size_t>(index)];
  ClaimRV();
}

void ItemOfferScreen::CloseCharacterOffer() {
  if (_shopBehaivour) _shopBehaivour->DisableCharacterOffer();
  // The figure goes back onto the runner it came from, in its worn skin.
  CharacterManager* runner = GameManager::Player();
  // The flag makes this step harmless when no figure was moved or the offer is closed twice.
  if (runner && figureOnPodium_) {
    engine::Transform* root = runner->GetTransform();
    root->SetParent(figureParent_.Get(), false);
    root->SetLocalPosition(engine::Vector3(0.0f));
    root->SetLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
    figureOnPodium_ = false;
  }
  if (CustomizationManager* looks = Looks()) looks->UpdateCharacterSkin();
  if (CameraMan* cameras = CameraMan::agent.Get()) cameras->SetCamera(ActionCameraType::WinCamera, false);
  if (GlobalUpdateManager* dispatcher = GlobalUpdateManager::agent.Get()) dispatcher->SetEnabled(true);
  if (UIManager* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::Win, true);
}

void ItemOfferScreen::Describe(engine::Fields<ItemOfferScreen>& f) {
  using S = ItemOfferScreen;
  f.Field("OfferPresets", &S::OfferPresets)
      .Field("progressionRewardsControl", &S::progressionRewardsControl)
      .Field("isPremadFlow", &S::isPremadFlow)
      .Field("_shopBehaivour", &S::_shopBehaivour)
      .Field("customizationShop", &S::customizationShop)
      .Field("optionsImages", &S::optionsImages)
      .Field("optionsImagesA", &S::optionsImagesA)
      .Field("placeholder", &S::placeholder)
      .Field("placeholderA", &S::placeholderA)
      .Field("variantA", &S::variantA)
      .Field("variantB", &S::variantB)
      .Field("characterOfferModelRoot", &S::characterOfferModelRoot)
      .Method("Engage", &S::Engage)
      .Method("SetOfferSkinPreview", &S::SetOfferSkinPreview)
      .Method("ClaimRV", &S::ClaimRV)
      .Method("WatchRVToUnlockOfferA", &S::WatchRVToUnlockOfferA)
      .Method("CloseCharacterOffer", &S::CloseCharacterOffer);
}

}  // namespace game
