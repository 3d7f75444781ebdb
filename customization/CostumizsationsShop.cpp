/*
 * Runs the costume shop's three tabs: skins (0), hats (1) and vehicles (2). SetShopProductType
 * lays a tab's products onto a fixed set of buttons, then GetSelectedProduct marks the stored
 * choice and SelectProductsLevel opens the level that holds it. A click reaches SelectItem, which
 * either equips an owned item or opens the pop-up with the item tried on; BuyItem and
 * CanclePurchesing both finish through ExitPopUp. What is owned, discovered and selected lives in
 * PlayerPrefs, so keys have to be written before the methods that redraw from them run. Items are
 * numbered straight through a catalogue, across its stacks.
 */
#include "customization/CostumizsationsShop.h"

#include <algorithm>
#include <stdexcept>

#include "core/DeveloperTools.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Haptics.h"
#include "customization/CustomizationManager.h"
#include "customization/PageSwiper.h"
#include "customization/VehicleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace game {

namespace {

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

const engine::Color kTabIdle{0.7254902f, 0.7254902f, 0.7254902f, 1.0f};
const engine::Color kTabOpen{1.0f, 0.8745098f, 0.22745098f, 1.0f};
constexpr float kTabIdleX = 44.0f, kTabOpenX = 32.0f;
constexpr float kPopUpShownY = -141.0f, kPopUpHiddenY = -489.0f, kPopUpSeconds = 0.7f;
// The first skins that the player has owned before: their discovered keys are set at start.
constexpr int kCheckedSkins = 24;

// Null when the button has too few children, so callers test the result. The shop's buttons are
// read as child 0 the picture, child 1 the label or price and child 2 the mark.
engine::GameObject* Child(engine::ui::Image* button, int index) {
  auto* t = button->GetTransform();
  return index < t->ChildCount() ? t->GetChild(index)->GetGameObject() : nullptr;
}

// Adds up the buttons of the groups before this one. If the first two groups had 6 and 12 buttons,
// group 2 would start at button 18. The argument must not exceed the number of groups.
int FirstButton(int stack) {
  int first = 0;
  for (int i = 0; i < stack; ++i) first += CostumizsationsShop::kStackButtons[static_cast<size_t>(i)];
  return first;
}

}  // namespace

void Reward::Describe(engine::Fields<Reward>& f) {
  f.Field("rewardType", &Reward::rewardType)
      .Field("rewardID", &Reward::rewardID)
      .Field("rewardIcon", &Reward::rewardIcon);
}

// productButton is bound here, but SetShopProductType points it at the button in use whenever it
// lays out the product's tab.
void Product::Describe(engine::Fields<Product>& f) {
  f.Field("icon", &Product::icon)
      .Field("iconSize", &Product::iconSize)
      .Field("price", &Product::price)
      .Field("productButton", &Product::productButton)
      .Field("productID", &Product::productID)
      .Field("isHolidayItem", &Product::isHolidayItem);
}

// The order of products, and of stacks in the catalogue, decides the item ids. Ids are part of the
// stored keys, so inserting or moving a product makes saved ownership point at another item.
void ProductsStack::Describe(engine::Fields<ProductsStack>& f) {
  f.Field("productsLevel", &ProductsStack::productsLevel).Field("products", &ProductsStack::products);
}

void ProductsCatalog::Describe(engine::Fields<ProductsCatalog>& f) {
  f.Field("type", &ProductsCatalog::type).Field("productsStacks", &ProductsCatalog::productsStacks);
}

// ---------------------------------------------------------------- keys and lookups

int CostumizsationsShop::ClampedType(int type) const {
  // Holds any number to the three kinds: -1 becomes 0 and 5 becomes 2. PRODUCT_PREFIX therefore
  // needs an entry for each of 0 to 2.
  return std::clamp(type, 0, 2);
}

// The ownership key; the value 1 under it means owned.
std::string CostumizsationsShop::ItemKey(int type, int id) const {
  return PRODUCT_PREFIX[static_cast<size_t>(ClampedType(type))] + std::to_string(id);
}
// Separate from ownership: an item can be discovered and still not owned, which SetItemStatus
// shows with the mark.
std::string CostumizsationsShop::DiscoveredKey(int type, int id) const {
  return ItemKey(type, id) + "_D";
}
// Drops the last character of the prefix, so a prefix of SKIN_ gives SELECTED_SKIN, the form that
// UpdateProductTypeButtonIcons reads directly.
std::string CostumizsationsShop::SelectedKey(int type) const {
  const auto& prefix = PRODUCT_PREFIX[static_cast<size_t>(ClampedType(type))];
  return "SELECTED_" + prefix.substr(0, prefix.size() - 1);
}

// Unlike the key methods this does not clamp: a kind without a catalogue throws, so no caller
// works on another kind's products by mistake.
const ProductsCatalog& CostumizsationsShop::Catalog(int type) const {
  if (type < 0 || type >= static_cast<int>(products.size()))
    throw std::out_of_range("CostumizsationsShop: no catalogue of kind " + std::to_string(type) + " (" +
                            std::to_string(products.size()) + " authored)");
  return products[static_cast<size_t>(type)];
}

int CostumizsationsShop::ProductCount(int productType) const {
  int n = 0;
  for (const auto& s : Catalog(productType).productsStacks) n += static_cast<int>(s.products.size());
  return n;
}

// Counts through the stacks in order: with stacks of 6 and 12 products, id 7 is the second product
// of the second stack. A negative id or one past the end throws, and by then the counter holds the
// number of products for the message.
const Product& CostumizsationsShop::GetProductWithId(int productType, int productID) const {
  int id = 0;
  for (const auto& s : Catalog(productType).productsStacks)
    for (const auto& p : s.products)
      if (id++ == productID) return p;
  throw std::out_of_range("CostumizsationsShop: kind " + std::to_string(productType) + " has no item " +
                          std::to_string(productID) + " (" + std::to_string(id) + " products)");
}

// Item ids and button numbers drift apart when a stack has fewer products than its group has
// buttons. With groups of 6 buttons and stacks of 4 and 5 products, item 5 is the second of stack
// 1 and sits on button 6 + 1 = 7. An item not found gives -1, which SetItemStatus ignores.
int CostumizsationsShop::ButtonOfItem(int id) const {
  const auto& stacks = Catalog(currentProductsType).productsStacks;
  int first = 0;
  for (size_t i = 0; i < stacks.size() && i < kStackButtons.size(); ++i) {
    const int n = static_cast<int>(stacks[i].products.size());
    if (id >= first && id < first + n) return FirstButton(static_cast<int>(i)) + (id - first);
    first += n;
  }
  return -1;
}

// Finds the item in the open tab and reports its stack through productLevel, which is written only
// on success. The button may be null if the product has not been laid out, so callers test it.
engine::RectTransform* CostumizsationsShop::GetItemWithID(int productID, int& productLevel) const {
  const auto& stacks = Catalog(currentProductsType).productsStacks;
  int first = 0;
  for (size_t i = 0; i < stacks.size(); ++i) {
    const int n = static_cast<int>(stacks[i].products.size());
    if (productID >= first && productID < first + n) {
      productLevel = static_cast<int>(i);
      return stacks[i].products[static_cast<size_t>(productID - first)].productButton.Get();
    }
    first += n;
  }
  throw std::out_of_range("CostumizsationsShop: the open tab has no item " + std::to_string(productID));
}

// The position within the item's own stack, not in the catalogue; SelectProductsLevel derives the
// page from it. An unknown id gives 0 and so the first page.
int CostumizsationsShop::GetItemIndex(int productID) const {
  int first = 0;
  for (const auto& s : Catalog(currentProductsType).productsStacks) {
    const int n = static_cast<int>(s.products.size());
    if (productID >= first && productID < first + n) return productID - first;
    first += n;
  }
  return 0;
}

bool CostumizsationsShop::CheckProductAvailability(int productID) const {
  return CheckProductAvailability(currentProductsType, productID);
}
bool CostumizsationsShop::CheckProductAvailability(int type, int productID) const {
  return GetInt(ItemKey(type, productID), 0) == 1;
}
// Looks only at the open tab, unlike the ownership check, which can also take a kind.
bool CostumizsationsShop::CheckProductDiscoverability(int productID) const {
  return GetInt(DiscoveredKey(currentProductsType, productID), 0) == 1;
}

// ---------------------------------------------------------------- tabs and buttons

void CostumizsationsShop::Start() {
  // SetItemStatus asks for the discovered key before it looks at ownership, so without this an
  // owned skin in the discovery range would still show a question mark.
  for (int id = 0; id < kCheckedSkins; ++id)
    if (GetInt(ItemKey(0, id), 0) == 1) SetInt(DiscoveredKey(0, id), 1);
}

// Rebuilds the whole tab, also when it is already open, which is how UpdateShopUI refreshes the
// shop. All tabs are put back to idle first so that just one ends up highlighted.
void CostumizsationsShop::SetShopProductType(int productType) {
  for (auto& tab : changeProductTypeButton) {
    if (!tab) continue;
    if (auto* img = tab->GetGameObject()->GetComponent<engine::ui::Image>())
      engine::tween::Color(img, kTabIdle, 0.1f).SetUpdate(true);
    tab->SetAnchoredPosition({kTabIdleX, tab->AnchoredPosition().y});
  }
  // Set before the button loop, because the item lookups and SetItemStatus below work on the
  // current tab.
  currentProductsType = ClampedType(productType);
  if (currentProductsType < static_cast<int>(changeProductTypeButton.size())) {
    if (auto& tab = changeProductTypeButton[static_cast<size_t>(currentProductsType)]) {
      if (auto* img = tab->GetGameObject()->GetComponent<engine::ui::Image>())
        engine::tween::Color(img, kTabOpen, 0.1f).SetUpdate(true);
      tab->SetAnchoredPosition({kTabOpenX, tab->AnchoredPosition().y});
    }
  }
  const auto& stacks = Catalog(currentProductsType).productsStacks;
  // Vehicles use only the first stack; the buttons of the other groups are hidden on that tab.
  const size_t stackCount = currentProductsType == 2 ? 1 : kStackButtons.size();
  // Counts just the products shown. It matches the catalogue's numbering as long as each stack
  // fits into its button group and those buttons exist.
  int id = 0;
  for (size_t i = 0; i < kStackButtons.size(); ++i) {
    const int first = FirstButton(static_cast<int>(i));
    for (int j = 0; j < kStackButtons[i]; ++j) {
      const int b = first + j;
      if (b >= static_cast<int>(productsButtons.size()) || !productsButtons[static_cast<size_t>(b)]) continue;
      auto* button = productsButtons[static_cast<size_t>(b)].Get();
      const bool shown =
          i < stackCount && i < stacks.size() && j < static_cast<int>(stacks[i].products.size());
      // Buttons beyond the stack's products are switched off, since another tab may have left them
      // showing.
      button->GetGameObject()->SetActive(shown);
      if (!shown) continue;
      // The catalogue is the shop's own data: the buttons point back at the products they show.
      auto& product = products[static_cast<size_t>(currentProductsType)]
                          .productsStacks[i]
                          .products[static_cast<size_t>(j)];
      // GetItemWithID, the selection mark and the shake in SelectItem reach the button through
      // this reference.
      product.productButton.Reset(static_cast<engine::RectTransform*>(button->GetTransform()));
      if (auto* picture = Child(button, 0)) {
        if (auto* img = picture->GetComponent<engine::ui::Image>()) img->sprite = product.icon;
        if (auto* r = dynamic_cast<engine::RectTransform*>(picture->GetTransform()))
          r->SetSizeDelta(product.iconSize);
      }
      if (auto* click = button->GetGameObject()->GetComponent<engine::ui::Button>()) {
        // The same button serves several tabs; with the old listener left on, one click would
        // select more than one item.
        click->RemoveAllListeners();
        // A copy for the listener, because id moves on with the loop.
        const int item = id;
        click->AddListener([this, item] { SelectItem(item); });
      }
      if (b == 0)
        SetFirstButton(button);
      else
        SetItemStatus(b, id);
      ++id;
    }
  }
  // The podium spins the figure to show a vehicle, and stops on the other tabs.
  if (VehicleManager* vehicles = VehicleManager::agent.Get()) {
    if (currentProductsType == 2)
      vehicles->PreviewVehicle();
    else
      vehicles->StopPreview();
  }
  // Makes the level marker jump to its place while the tab is being set up. SelectProductsLevel
  // uses the flag up, so the next change of level is animated again.
  skipAnimation = true;
  GetSelectedProduct(true);
}

void CostumizsationsShop::SetFirstButton(engine::ui::Image* button) {
  // Item 0 is free: the default skin shows its picture, "no hat" and "no vehicle" a label.
  const bool skins = currentProductsType == 0;
  // The layout sends button 0 here and not through SetItemStatus, so picture, label and mark are
  // all put into a known state.
  if (auto* picture = Child(button, 0)) {
    picture->SetActive(skins);
    picture->GetTransform()->SetLocalPosition({0, 0, 0});
    picture->GetTransform()->SetLocalScale({1, 1, 1});
  }
  if (auto* label = Child(button, 1)) {
    label->SetActive(!skins);
    if (auto* text = label->GetComponent<engine::ui::Text>()) text->text = "NONE";
  }
  if (auto* mark = Child(button, 2)) mark->SetActive(false);
}

// button is a place on screen and p an item id of the open tab; they can differ, see ButtonOfItem.
// Items in the bought range show a price until owned, the others a question mark until discovered
// and then the mark until owned.
void CostumizsationsShop::SetItemStatus(int button, int p) {
  if (button < 0 || button >= static_cast<int>(productsButtons.size()) ||
      !productsButtons[static_cast<size_t>(button)])
    return;
  auto* b = productsButtons[static_cast<size_t>(button)].Get();
  auto* picture = Child(b, 0);
  auto* priceLabel = Child(b, 1);
  auto* mark = Child(b, 2);
  // A reset first: the same button showed another tab's item a moment ago.
  if (picture) {
    picture->SetActive(true);
    picture->GetTransform()->SetLocalPosition({0, 0, 0});
    picture->GetTransform()->SetLocalScale({1, 1, 1});
  }
  if (priceLabel) priceLabel->SetActive(false);
  if (mark) mark->SetActive(false);

  const Product& product = GetProductWithId(currentProductsType, p);
  const bool owned = CheckProductAvailability(p);
  // Outside this range items have to be discovered: skins 6 to 17, hats and vehicles 6 to 11. Item
  // 12 is therefore a discovery among skins but has a price among hats.
  const bool boughtRange = p < 6 || (currentProductsType == 0 ? p > 17 : p > 11);
  if (boughtRange) {
    if (owned) return;
    // Holiday items show no price, only a slightly larger picture, and SelectItem lets them be
    // worn without an ownership key.
    if (product.isHolidayItem) {
      if (picture) picture->GetTransform()->SetLocalScale({1.1f, 1.1f, 1.1f});
      return;
    }
    // Moves the picture up to make room for the price.
    if (picture) picture->GetTransform()->SetLocalPosition({0, 10, 0});
    if (priceLabel) {
      priceLabel->SetActive(true);
      if (auto* text = priceLabel->GetComponent<engine::ui::Text>()) text->text = PriceText(product.price);
    }
    return;
  }
  // Asked before ownership, so the question mark wins when the discovered key is missing.
  if (!CheckProductDiscoverability(p)) {
    if (priceLabel) {
      priceLabel->SetActive(true);
      if (auto* text = priceLabel->GetComponent<engine::ui::Text>()) text->text = "?";
    }
  } else if (!owned) {
    if (mark) mark->SetActive(true);
  }
}

// Reads the choice back from PlayerPrefs and not from currentSelectedItem, so a new choice has to
// be stored before this is called. With shouldChangeProductLevel false the open level stays.
void CostumizsationsShop::GetSelectedProduct(bool shouldChangeProductLevel) {
  const int count = ProductCount(currentProductsType);
  // A stored choice past the catalogue shows the first item rather than no mark at all.
  const int id = std::clamp(GetInt(SelectedKey(currentProductsType), 0), 0, std::max(0, count - 1));
  // Stays 0 for an empty catalogue, where there is no button to mark.
  int level = 0;
  if (count > 0) {
    if (auto* button = GetItemWithID(id, level); button && selectedPlaceholder) {
      // The one marker is moved from button to button, then centred on its new parent.
      selectedPlaceholder->SetParent(button, false);
      selectedPlaceholder->SetAnchoredPosition({0, 0});
      selectedPlaceholder->GetGameObject()->SetActive(true);
    }
  }
  // On the vehicle tab this sets the vehicle each time, with 0 as the previous id, so SelectItem
  // sets it here a second time.
  if (currentProductsType == 2) SelectVehicle(id, 0);
  UpdateProductTypeButtonIcons();
  // Must be set before SelectProductsLevel, which works out the page from it.
  currentSelectedItem = id;
  if (shouldChangeProductLevel) SelectProductsLevel(level);
}

// Hides the old level, sets up paging and the marker, then shows the new level. Calling it with
// the level already open works too, as the root is switched off and on again.
void CostumizsationsShop::SelectProductsLevel(int level) {
  const float duration = skipAnimation ? 0.0f : 0.1f;
  // Cleared at once, so the flag covers one call only.
  skipAnimation = false;
  const int levels = static_cast<int>(objectLevelsRoot.size());
  if (currentProductLevel >= 0 && currentProductLevel < levels &&
      objectLevelsRoot[static_cast<size_t>(currentProductLevel)])
    objectLevelsRoot[static_cast<size_t>(currentProductLevel)]->SetActive(false);
  // Holds the level to the roots that exist, for example 3 becomes 2 with three roots; with no
  // roots it is 0.
  currentProductLevel = std::clamp(level, 0, std::max(0, levels - 1));
  auto enable = [](PageSwiper* s, bool on) {
    if (s) s->SetEnabled(on);
  };
  // Both swipers go off first, so at most one is enabled at a time.
  enable(skinsPageSwiper.Get(), false);
  enable(pageSwiper.Get(), false);
  // Only two levels have pages: the skins' second and the hats' third.
  PageSwiper* paged = currentProductsType == 0 && currentProductLevel == 1   ? skinsPageSwiper.Get()
                      : currentProductsType == 1 && currentProductLevel == 2 ? pageSwiper.Get()
                                                                             : nullptr;
  if (paged) {
    // Six items to a page, so the item at index 7 of its stack opens page 1. The page is set
    // before the swiper is enabled.
    paged->SetPage(GetItemIndex(currentSelectedItem) / 6);
    paged->SetEnabled(true);
  }
  if (rareItemsMessage) rareItemsMessage->SetActive(currentProductsType == 1 && currentProductLevel == 1);
  if (productLevelPlanceholder && currentProductLevel < static_cast<int>(productsLevelsButtons.size()) &&
      productsLevelsButtons[static_cast<size_t>(currentProductLevel)]) {
    const auto target = productsLevelsButtons[static_cast<size_t>(currentProductLevel)]->LocalPosition();
    if (duration <= 0.0f)
      productLevelPlanceholder->SetLocalPosition(target);
    else
      engine::tween::LocalMove(productLevelPlanceholder.Get(), target, duration);
  }
  if (currentProductLevel < levels && objectLevelsRoot[static_cast<size_t>(currentProductLevel)])
    objectLevelsRoot[static_cast<size_t>(currentProductLevel)]->SetActive(true);
}

void CostumizsationsShop::UpdateShopUI() {
  skipAnimation = true;
  SetShopProductType(currentProductsType);
}

// Slides the marker to the button of the open level without changing the level, for when those
// buttons have moved.
void CostumizsationsShop::UpdateLevelPlaceholder() {
  if (!productLevelPlanceholder || currentProductLevel >= static_cast<int>(productsLevelsButtons.size()) ||
      !productsLevelsButtons[static_cast<size_t>(currentProductLevel)])
    return;
  engine::tween::LocalMove(productLevelPlanceholder.Get(),
                           productsLevelsButtons[static_cast<size_t>(currentProductLevel)]->LocalPosition(),
                           0.1f);
}

void CostumizsationsShop::UpdateProductTypeButtonIcons() {
  auto icon = [&](size_t i) {
    return i < changeProductTypeButtonIcons.size() ? changeProductTypeButtonIcons[i].Get() : nullptr;
  };
  // The icon shows the stored choice even while another tab is open, so the kind is given
  // explicitly here.
  if (auto* skinTab = icon(0)) {
    const int skins = ProductCount(0);
    if (skins > 0)
      skinTab->sprite = GetProductWithId(0, std::clamp(GetInt("SELECTED_SKIN", 0), 0, skins - 1)).icon;
  }
  auto* hatTab = icon(1);
  // Without a second catalogue ProductCount(1) would throw, so the hat icon is left alone.
  if (!hatTab || products.size() < 2) return;
  const int hats = ProductCount(1);
  const int hat = std::clamp(GetInt("SELECTED_HAT", 0), 0, std::max(0, hats - 1));
  auto* parent = hatTab->GetTransform()->Parent();
  // The parent's first child is the picture for "no hat". It may turn out to be the hat icon
  // itself, and the comparisons below keep that one object from being switched both ways.
  auto* iconOff = parent && parent->ChildCount() > 0 ? parent->GetChild(0)->GetGameObject() : nullptr;
  // Hat 0 means no hat: the hat icon is hidden and the empty picture takes its place.
  if (hat != 0) {
    if (iconOff && iconOff != hatTab->GetGameObject()) iconOff->SetActive(false);
    hatTab->GetGameObject()->SetActive(true);
    const auto& p = GetProductWithId(1, hat);
    hatTab->sprite = p.icon;
    if (auto* r = dynamic_cast<engine::RectTransform*>(hatTab->GetTransform())) r->SetSizeDelta(p.iconSize);
  } else {
    if (iconOff && iconOff != hatTab->GetGameObject()) iconOff->SetActive(true);
    hatTab->GetGameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- choosing and buying

void CostumizsationsShop::SelectCharacterSkin(int skinID) {
  if (_customizationManager) _customizationManager->SetCharacterSkin(skinID);
}

void CostumizsationsShop::SelectVehicle(int id, int prevId) {
  if (VehicleManager* vehicles = VehicleManager::agent.Get()) vehicles->SetVehicle(id, prevId, true, true);
}

void CostumizsationsShop::SelectCharacterHat(int hatID, int prevHatID) {
  if (_customizationManager) _customizationManager->SetCharacterHat(hatID, prevHatID, false);
}

// Owned items, holiday items and item 0 are put on at once. Others open the pop-up if the gems
// suffice, and otherwise the button shakes. Clicking the item already selected does nothing.
void CostumizsationsShop::SelectItem(int id) {
  if (id == currentSelectedItem) return;
  const Product& product = GetProductWithId(currentProductsType, id);
  const bool owned = product.isHolidayItem || CheckProductAvailability(id);
  if (!owned && id != 0) {
    // A price of -1 marks an item that can't be bought with gems, so the click is ignored. This
    // test has to precede the comparison, as any balance of zero or more would cover -1.
    if (product.price == -1) return;
    if (GameManager::Gems() < product.price) {
      if (product.productButton)
        engine::tween::ShakeAnchorPos(product.productButton.Get(), 0.2f, {2.4f, 2.4f}, 35, 0.0f, false, true);
      Haptics::Impact(HapticType::Heavy);
      return;
    }
    // Set before the pop-up opens, because DisplayBuyingPopUp tries on the item with this id.
    currentProductId = id;
    DisplayBuyingPopUp(product.icon, ItemKey(currentProductsType, id), product.price);
    return;
  }
  // Written before GetSelectedProduct below, which takes the id to mark from this key.
  SetInt(SelectedKey(currentProductsType), id);
  // Kept before the overwrite: hats and vehicles are changed with both the new and the previous
  // id.
  const int prev = currentSelectedItem;
  currentSelectedItem = id;
  if (currentProductsType == 2)
    SelectVehicle(id, prev);
  else if (currentProductsType == 1)
    SelectCharacterHat(id, prev);
  else if (currentProductsType == 0)
    SelectCharacterSkin(id);
  GetSelectedProduct(false);
}

void CostumizsationsShop::DisplayBuyingPopUp(const std::shared_ptr<engine::ui::Sprite>& itemIcon,
                                             const std::string& itemPrefId, int price) {
  // The flag and the blocker stay on until ExitPopUp has finished.
  popUpOpen_ = true;
  if (interactionBlocker) interactionBlocker->SetActive(true);
  // Key and price are kept so that BuyItem charges what the pop-up showed.
  currentProductPrefId = itemPrefId;
  currentProductPrice = price;
  if (popupRoot)
    engine::tween::LocalMoveY(popupRoot.Get(), kPopUpShownY, kPopUpSeconds)
        .SetEase(engine::tween::Ease::OutBack);
  if (popupIcon) popupIcon->sprite = itemIcon;
  if (popUpPriceText) popUpPriceText->text = PriceText(price);
  // Tries the item on. Neither currentSelectedItem nor the selected key is changed here, so
  // CanclePurchesing knows what to go back to.
  if (currentProductsType == 0)
    SelectCharacterSkin(currentProductId);
  else if (currentProductsType == 1)
    SelectCharacterHat(currentProductId, currentSelectedItem);
  else if (currentProductsType == 2)
    SelectVehicle(currentProductId, currentSelectedItem);
}

void CostumizsationsShop::BuyItem() {
  // The order matters: bought is tested before SpendGems, so a second tap while the pop-up slides
  // away can't charge again. If SpendGems refuses, nothing is unlocked and the pop-up stays open.
  if (bought || !GameManager::agent || !GameManager::agent->SpendGems(currentProductPrice)) return;
  bought = true;
  // Ownership comes first, since SetItemStatus and SelectItem both read it; without it SelectItem
  // would treat the item as unowned and go back to the purchase path.
  SetInt(currentProductPrefId, 1);
  SetItemStatus(ButtonOfItem(currentProductId), currentProductId);
  SelectItem(currentProductId);
  ExitPopUp();
}

// Undoes the try-on: the ids are passed the other way round from DisplayBuyingPopUp, with the
// tried item as the previous one.
void CostumizsationsShop::CanclePurchesing() {
  if (currentProductsType == 2)
    SelectVehicle(currentSelectedItem, currentProductId);
  else if (currentProductsType == 1)
    SelectCharacterHat(currentSelectedItem, currentProductId);
  else if (currentProductsType == 0)
    SelectCharacterSkin(currentSelectedItem);
  ExitPopUp();
}

void CostumizsationsShop::ExitPopUp() {
  // Runs after the slide-out, so the blocker and the bought flag hold while the pop-up is still
  // moving. Without a popupRoot there is no slide, and it runs at once.
  auto done = [this] {
    if (interactionBlocker) interactionBlocker->SetActive(false);
    bought = false;
    popUpOpen_ = false;
  };
  if (!popupRoot) {
    done();
    return;
  }
  engine::tween::LocalMoveY(popupRoot.Get(), kPopUpHiddenY, kPopUpSeconds)
      .SetEase(engine::tween::Ease::OutBack)
      .OnComplete(done);
}

// ---------------------------------------------------------------- rewards

Reward CostumizsationsShop::GetCurrentReward() const {
  // The first reward in list order that is not owned yet; an owned one is passed over, so the
  // order of the list is the order of the offers.
  for (const auto& r : rewards) {
    const int type = static_cast<int>(r.rewardType);
    if (type > 2) continue;  // a gem reward has no owned key
    if (GetInt(ItemKey(type, r.rewardID), 0) == 0) {
      Reward out{r.rewardType, r.rewardID, nullptr};
      // The picture comes from the catalogue and not from the reward's own rewardIcon. A rewardID
      // that the catalogue lacks throws here.
      out.rewardIcon = GetProductWithId(type, r.rewardID).icon;
      return out;
    }
  }
  // Reached when every item reward is owned or the list is empty.
  return defaultReward;
}

// Writes only the keys. The open tab does not change until it is laid out again, for instance
// through UpdateShopUI, and the discovered key is left as it was.
void CostumizsationsShop::UnlockItem(int type, int id, bool equip) {
  SetInt(ItemKey(type, id), 1);
  if (equip) SetInt(SelectedKey(type), id);
}

void CostumizsationsShop::UnlockAll() {
  if (!DeveloperTools::Enabled()) {
    engine::Log("CostumizsationsShop: UnlockAll is a developer tool; ignored in a player's run");
    return;
  }
  // Sets both keys for skins 0 to 23, so that none of them keeps its question mark. Hats and
  // vehicles are not touched.
  for (int id = 0; id < kCheckedSkins; ++id) {
    SetInt(ItemKey(0, id), 1);
    SetInt(DiscoveredKey(0, id), 1);
  }
}

void CostumizsationsShop::Describe(engine::Fields<CostumizsationsShop>& f) {
  using S = CostumizsationsShop;
  // The pending purchase (currentProductId, its key and price, and bought) is not bound here; it
  // is filled in when an item is clicked.
  f.Field("products", &S::products)
      .Field("productsButtons", &S::productsButtons)
      .Field("productsLevelsButtons", &S::productsLevelsButtons)
      .Field("objectLevelsRoot", &S::objectLevelsRoot)
      .Field("selectedPlaceholder", &S::selectedPlaceholder)
      .Field("currentProductsType", &S::currentProductsType)
      .Field("currentProductLevel", &S::currentProductLevel)
      .Field("currentSelectedItem", &S::currentSelectedItem)
      .Field("changeProductTypeButton", &S::changeProductTypeButton)
      .Field("changeProductTypeButtonIcons", &S::changeProductTypeButtonIcons)
      .Field("skipAnimation", &S::skipAnimation)
      .Field("productLevelPlanceholder", &S::productLevelPlanceholder)
      .Field("skinsPageSwiper", &S::skinsPageSwiper)
      .Field("pageSwiper", &S::pageSwiper)
      .Field("rareItemsMessage", &S::rareItemsMessage)
      .Field("popupRoot", &S::popupRoot)
      .Field("popupIcon", &S::popupIcon)
      .Field("popUpPriceText", &S::popUpPriceText)
      .Field("interactionBlocker", &S::interactionBlocker)
      .Field("_customizationManager", &S::_customizationManager)
      .Field("rewards", &S::rewards)
      .Field("defaultReward", &S::defaultReward)
      .Method("SetShopProductType", &S::SetShopProductType)
      .Method("SelectItem", &S::SelectItem)
      .Method("BuyItem", &S::BuyItem)
      .Method("CanclePurchesing", &S::CanclePurchesing)
      .Method("ExitPopUp", &S::ExitPopUp)
      .Method("SelectProductsLevel", &S::SelectProductsLevel)
      .Method("UnlockAll", &S::UnlockAll);
}

}  // namespace game
