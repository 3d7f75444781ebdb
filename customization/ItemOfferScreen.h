#pragma once
// The new-character offer the level end opens when the skin progression bar fills: up to three
// skins the player does not own, the first worn by the figure on a podium, the others to try on,
// and the one worn unlocked for a rewarded video. The skins come from authored offer presets walked
// in turn (the premade flow) or at random from a list of candidates. Layout B is the one the game
// opens; layout A, which shows the offered skins off in turn, is kept for authoring.
//
// Store key: "OFFER_STEPS", how many premade offers were made (the next starts at that preset).

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

namespace engine {
class RectTransform;
class Transform;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class CostumizsationsShop;
class ShopBehaivour;

struct OfferPreset {
  std::vector<int> skin_ids;
  static void Describe(engine::Fields<OfferPreset>& f);
};

class ItemOfferScreen : public engine::Behaviour {
 public:
  static constexpr int kOptions = 3;
  static constexpr float kPreviewScale = 0.139467f;
  static constexpr float kPreviewRopeThickness = 0.025f;
  static constexpr int kRebuildFrames = 4;
  static constexpr float kSettleSeconds = 0.1f;
  static constexpr float kCloseSeconds = 0.5f;

  // The results screen opens the offer through the scene's one offer screen.
  static inline engine::Ref<ItemOfferScreen> agent;
  std::vector<OfferPreset> OfferPresets;
  std::vector<int> progressionRewardsControl;
  bool isPremadFlow = true;
  engine::Ref<ShopBehaivour> _shopBehaivour;
  engine::Ref<CostumizsationsShop> customizationShop;
  std::vector<engine::Ref<engine::ui::Image>> optionsImages;
  std::vector<engine::Ref<engine::ui::Image>> optionsImagesA;
  engine::Ref<engine::RectTransform> placeholder, placeholderA;
  engine::Ref<engine::Transform> variantA, variantB;
  engine::Ref<engine::Transform> characterOfferModelRoot;
  int toBuyItem = -1;
  std::array<int, kOptions> characterOffers{-1, -1, -1};

  void Engage();
  // The three choices of either flow, -1 for an empty option (what Engage shows).
  std::array<int, kOptions> ChooseSkins();
  std::array<int, kOptions> ChooseSkins(engine::Random& random);
  void DisplayCharacterOfferB(const std::array<int, kOptions>& skinsId);
  void DisplayCharacterOfferA(const std::array<int, kOptions>& skinsId);
  void SetOfferSkinPreview(int index);
  void ClaimRV();
  void WatchRVToUnlockOfferA(int index);
  void CloseCharacterOffer();
  static bool IsSkinUnlocked(int skin_id);
  // The skins of the first preset from currentIndex on (wrapping) that holds one not owned; empty
  // when none does.
  std::vector<int> GetNextSkinToUnlock(int currentIndex) const;

  static void Describe(engine::Fields<ItemOfferScreen>& f);

 protected:
  void Awake() override;

 private:
  std::array<int, kOptions> PremadeSkins();
  std::array<int, kOptions> RandomSkins(engine::Random& random) const;
  void ShowOnPodium(bool layoutA);
  void PutOn(int skinId);
  void Unlock();
  void MovePlaceholder(engine::RectTransform* mark, engine::ui::Image* option);
  void ShowOptions(const std::vector<engine::Ref<engine::ui::Image>>& images);
  engine::Routine Showcase();
  engine::Ref<engine::Transform> figureParent_;
  bool figureOnPodium_ = false;
};

}  // namespace game
