#pragma once
// The grid shop (screen ShopV2): category tabs, and for the open category a scrolling grid of item
// buttons laid out by group under group headers. An item is free (item 0), owned, or locked; a
// locked item is bought with gems or unlocked by a number of rewarded videos. Choosing an item
// stores it under the category's key and runs the category's update action, which puts the choice
// on the figure. A fixed pool of buttons and headers is laid out again whenever anything changes.
//
// Items are numbered as they are laid out: groups in order, whole rows only (a last row that is not
// full is not shown and has no number). Store keys, with C the category's name and k the item:
// "C_k" (1 = owned), "SELECTED_C" (the chosen item), "C_STEPS_k" (videos watched toward item k).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
namespace ui {
class Button;
class Image;
class ScrollRect;
class Slider;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace game {

enum class ItemUnlockType { buyable, rewardedVideo };
ENGINE_ENUM_NAMES(ItemUnlockType, "buyable", "rewardedVideo")

struct ShopItem {
  std::shared_ptr<engine::ui::Sprite> icon;
  ItemUnlockType unlockType = ItemUnlockType::buyable;
  int price = 0;  // gems, or videos
  float iconSizeModdifier = 1.0f;
  static void Describe(engine::Fields<ShopItem>& f);
};

struct ShopItemsGroup {
  std::string groupName;
  std::vector<ShopItem> itemList;
  // The items laid out: whole rows of `cellsPerRow`.
  int LaidOut(int cellsPerRow) const;
  static void Describe(engine::Fields<ShopItemsGroup>& f);
};

struct ShopItemsCategory {
  std::string categoryName;
  engine::Ref<engine::ui::Image> categoryIcon;
  std::vector<ShopItemsGroup> ItemsGroups;
  engine::SceneEvent updateMethod;
  // The tab shows the chosen item's icon, the chosen item counted as the grid numbers it.
  void GetSelected(int cellsPerRow);
  // Item `index` in grid numbering, or null past the last laid-out item.
  const ShopItem* ItemAt(int index, int cellsPerRow) const;
  int LaidOutCount(int cellsPerRow) const;
  std::string SelectedKey() const { return "SELECTED_" + categoryName; }
  std::string OwnedKey(int item) const { return categoryName + "_" + std::to_string(item); }
  std::string StepsKey(int item) const { return categoryName + "_STEPS_" + std::to_string(item); }
  static void Describe(engine::Fields<ShopItemsCategory>& f);
};

struct ItemButton {
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Image> buttonIcon;
  engine::Ref<engine::ui::Text> buttonText;
  void SetIcon(const std::shared_ptr<engine::ui::Sprite>& icon);
  void SetText(const std::string& text);
  void SetText(bool activeStatus);
  void SetOnButtonClick(std::function<void()> action);
};

class ShopConstructor : public engine::Behaviour {
 public:
  static constexpr int kButtonPool = 50;
  static constexpr int kHeaderPool = 4;
  static constexpr int kHatsCategory = 1;
  // "SCALE_LVL" at which the camera reaches positionB.
  static constexpr float kLargestScaleLevel = 80.0f;

  std::vector<ShopItemsCategory> itemsCategories;
  engine::Ref<engine::RectTransform> contentRect;
  std::vector<ItemButton> productButtonPool;
  std::vector<engine::Ref<engine::RectTransform>> productRarityPool;
  engine::Color lockedColor = engine::Color(0.6f, 0.6f, 0.65f, 1.0f);
  engine::Color unlockedColor = engine::Color::White();
  engine::Color selectedColor = engine::Color(0.4f, 0.9f, 0.4f, 1.0f);
  std::string buttonRef, rarityRef;  // templates
  engine::Ref<engine::ui::ScrollRect> scroller;
  float contentRectSize = 0.0f;
  float cellSize = 80.0f;
  float spacing = 7.0f;
  int cellsPerRow = 3;
  int selectedProduct = 0;
  engine::Ref<engine::Transform> shopCamera;
  engine::Vector3 positionA{0.0f}, positionB{0.0f};
  float selectedHeight = 0.0f;
  float minPosY = 0.0f;
  std::vector<engine::Ref<engine::ui::Image>> categoryButtons;
  engine::Color selectedCategory = engine::Color::White();
  engine::Color unselectedCategory = engine::Color(0.7f, 0.7f, 0.7f, 1.0f);
  std::shared_ptr<engine::ui::Sprite> selectedCategorySprite, unselectedCategorySprite;
  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::ui::Slider> scrollbar;
  engine::Ref<engine::GameObject> defaultHatIcon;

  void OpenShop();
  void CloseShop();
  void SetProductType(int type);
  void Initialize(bool updateContentRect);
  void OnScroll();
  void OnSlider();
  // The click on pooled button `n` of the open category (what the buttons' actions run).
  void ClickItem(int n);

  static void Describe(engine::Fields<ShopConstructor>& f);

 protected:
  void Start() override;

 private:
  void MakePools();
  ShopItemsCategory* Open();
  void RefreshTabs();
  void PlaceButton(ItemButton& b, const ShopItem& item, int n, float x, float y);
  void Choose(ShopItemsCategory& category, int n);
  void UnlockForVideo(int categoryIndex, int n, int price);
  void SetScrollValue(float v);
};

}  // namespace game
