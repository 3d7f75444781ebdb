#pragma once
// The shop room's page: skins, hats and vehicles in tabs, bought with gems through a pop-up and
// chosen to wear. Ownership and the choice live in integer store keys built from the kind's prefix
// and the item id ("SKIN_12" owned, "SKIN_12_D" discovered, "SELECTED_SKIN" the choice); the race
// challenge and the gift flows use the same keys through UnlockItem and GetCurrentReward.
//
// One set of 36 buttons serves every tab, in four stacks (6, 12, 12, 6 buttons); child 0 of a
// button is the product's picture, child 1 its price label, child 2 its discovered mark. Every
// status update resets all three children, so nothing shown for one tab carries over to another.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {
class RectTransform;
namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace game {

class CustomizationManager;
class PageSwiper;

enum class LocalProductType { Skin, Hat, Vehicle, Gems };
ENGINE_ENUM_NAMES(LocalProductType, "Skin", "Hat", "Vehicle", "Gems")

enum class ProductLevel { Basic, Rare, Epic, Special };
ENGINE_ENUM_NAMES(ProductLevel, "Basic", "Rare", "Epic", "Special")

struct Reward {
  LocalProductType rewardType = LocalProductType::Skin;
  int rewardID = 0;
  std::shared_ptr<engine::ui::Sprite> rewardIcon;
  static void Describe(engine::Fields<Reward>& f);
};

struct Product {
  std::shared_ptr<engine::ui::Sprite> icon;
  engine::Vector2 iconSize{100.0f, 100.0f};
  int price = 0;  // gems; -1: not for sale
  engine::Ref<engine::RectTransform> productButton;
  int productID = 0;
  bool isHolidayItem = false;  // owned from the start, without its key
  static void Describe(engine::Fields<Product>& f);
};

struct ProductsStack {
  ProductLevel productsLevel = ProductLevel::Basic;
  std::vector<Product> products;
  static void Describe(engine::Fields<ProductsStack>& f);
};

struct ProductsCatalog {
  LocalProductType type = LocalProductType::Skin;
  std::vector<ProductsStack> productsStacks;
  static void Describe(engine::Fields<ProductsCatalog>& f);
};

class CostumizsationsShop : public engine::Behaviour {
 public:
  static constexpr int kButtons = 36;
  static constexpr std::array<int, 4> kStackButtons{6, 12, 12, 6};
  // The price label's text; the sprite is the gem.
  static std::string PriceText(int price) { return std::to_string(price) + "<size=25><sprite=0>"; }

  std::array<std::string, 3> PRODUCT_PREFIX{"SKIN_", "HAT_", "VEH_"};
  std::vector<ProductsCatalog> products;
  std::vector<engine::Ref<engine::ui::Image>> productsButtons;
  std::vector<engine::Ref<engine::RectTransform>> productsLevelsButtons;
  std::vector<engine::Ref<engine::GameObject>> objectLevelsRoot;
  engine::Ref<engine::RectTransform> selectedPlaceholder;
  int currentProductsType = 0;
  int currentProductLevel = 0;
  int currentSelectedItem = 0;
  std::vector<engine::Ref<engine::RectTransform>> changeProductTypeButton;
  std::vector<engine::Ref<engine::ui::Image>> changeProductTypeButtonIcons;
  bool skipAnimation = false;
  engine::Ref<engine::RectTransform> productLevelPlanceholder;
  engine::Ref<PageSwiper> skinsPageSwiper, pageSwiper;
  engine::Ref<engine::GameObject> rareItemsMessage;
  engine::Ref<engine::RectTransform> popupRoot;
  engine::Ref<engine::ui::Image> popupIcon;
  engine::Ref<engine::ui::Text> popUpPriceText;
  engine::Ref<engine::GameObject> interactionBlocker;
  std::string currentProductPrefId;
  int currentProductPrice = 0;
  int currentProductId = 0;
  bool bought = false;
  engine::Ref<CustomizationManager> _customizationManager;
  std::vector<Reward> rewards;
  Reward defaultReward;

  // Keys of item `id` of kind `type` (0 skins, 1 hats, 2 vehicles).
  std::string ItemKey(int type, int id) const;
  std::string DiscoveredKey(int type, int id) const;
  std::string SelectedKey(int type) const;

  void SetShopProductType(int productType);
  void SelectItem(int id);
  void BuyItem();
  void CanclePurchesing();
  void ExitPopUp();
  void SelectProductsLevel(int level);
  void GetSelectedProduct(bool shouldChangeProductLevel);
  void UpdateShopUI();
  void UpdateLevelPlaceholder();
  void SelectCharacterSkin(int skinID);
  void SelectCharacterHat(int hatID, int prevHatID);
  // Equips (and shows on the podium) vehicle id in place of prevId.
  void SelectVehicle(int id, int prevId);
  bool CheckProductAvailability(int productID) const;
  bool CheckProductAvailability(int type, int productID) const;
  bool CheckProductDiscoverability(int productID) const;
  // Throws when the id is past the kind's last product (a caller's wrong id, not a first skin).
  const Product& GetProductWithId(int productType, int productID) const;
  const Product& GetProductWithId(int productID) const {
    return GetProductWithId(currentProductsType, productID);
  }
  // The button of item productID of the open tab and the index of its stack.
  engine::RectTransform* GetItemWithID(int productID, int& productLevel) const;
  int GetItemIndex(int productID) const;
  Reward GetCurrentReward() const;
  void UnlockItem(int type, int id, bool equip);
  void UpdateProductTypeButtonIcons();
  // Every skin owned and discovered; reached only through the developer tools.
  void UnlockAll();
  // Sets the look of button `button` for item p of the open tab (see the status rule in the .cpp).
  void SetItemStatus(int button, int p);
  // Products of the kind in item-id order.
  int ProductCount(int productType) const;
  bool IsPopUpOpen() const { return popUpOpen_; }

  static void Describe(engine::Fields<CostumizsationsShop>& f);

 protected:
  void Start() override;

 private:
  void SetFirstButton(engine::ui::Image* button);
  void DisplayBuyingPopUp(const std::shared_ptr<engine::ui::Sprite>& itemIcon, const std::string& itemPrefId,
                          int price);
  const ProductsCatalog& Catalog(int type) const;
  // The overall button index showing item `id` of the open tab; -1 when it has none.
  int ButtonOfItem(int id) const;
  int ClampedType(int type) const;
  bool popUpOpen_ = false;
};

}  // namespace game
