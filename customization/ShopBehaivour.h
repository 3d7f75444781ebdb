#pragma once
// The shop room: opening it moves the player's figure onto the podium of the shop scenery, turns
// the central dispatcher off and shows the shop page; closing puts everything back. The same
// component runs the character offer (the figure on the offer podium in a skin the player can win
// with a rewarded video) and carries out the video unlocks of skins.
//
// Store key: "CHARATERS_OFFERS_STEPS", the position in toUnlockItems from which the next offer
// looks for an unowned skin.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
namespace ui {
class Canvas;
class HorizontalLayoutGroup;
}  // namespace ui
}  // namespace engine

namespace game {

class CharacterManager;
class CostumizsationsShop;
class GlobalUpdateManager;

class ShopBehaivour : public engine::Behaviour {
 public:
  // Where the figure stands on either podium.
  static constexpr engine::Vector3 kPodiumPosition{0.0f, 90.12762f, -113.5f};
  static constexpr engine::Vector3 kPodiumEuler{0.0f, 180.0f, 0.0f};
  static constexpr float kPodiumScale = 0.74f;

  // The runner's mount: the runner's own animation poses the runner under it every frame.
  engine::Ref<engine::Transform> playerTransform;
  engine::Ref<GlobalUpdateManager> _globalUpdateManager;
  engine::Ref<engine::GameObject> shopEnviroment;
  engine::Ref<engine::ui::Canvas> myCanvas;
  engine::Ref<CostumizsationsShop> customizationShop;
  int toBuyItem = 0;
  engine::Vector3 cachedPlayerPosition{0.0f}, cachedPlayerRotation{0.0f};
  bool isShopOpened = false;
  engine::Ref<engine::RectTransform> productLevelsBar;
  engine::Ref<engine::ui::HorizontalLayoutGroup> productLevelsGroup;
  engine::Ref<engine::GameObject> xmasSkinsButton;
  std::vector<int> toUnlockItems;
  engine::Ref<engine::GameObject> offerEnviroment;
  engine::Ref<engine::GameObject> noThanks;

  void OpenShop();
  void CloseShop();
  void DisplayCharacterOffer(int skinId);
  void DisableCharacterOffer();
  void TryToUnlock();
  void UnlockCharacterWithID(int id);

  static void Describe(engine::Fields<ShopBehaivour>& f);

 private:
  CharacterManager* Character() const;
  void PutOnPodium();
  void RebuildLimbs(int frames);
  void SetDispatcher(bool on);
  void SetPlayerKinematic(bool on);
  engine::Vector3 cachedPlayerScale_{1.0f};
  bool cachedKinematic_ = false;
  engine::RoutineHandle closeOffer_;
};

}  // namespace game
