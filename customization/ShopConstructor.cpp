/*
 * Lays out a scrolling grid of item buttons from authored category data and keeps the player's
 * choices and unlocks in PlayerPrefs. Start fills the button and header pools from templates;
 * SetProductType sets selectedProduct and calls Initialize, which hides the pools and places them
 * again through PlaceButton. A click passes the button's number to ClickItem, which selects the
 * item, spends gems or starts a rewarded video, then stores the result and lays the grid out anew.
 * Buttons, store keys and ItemAt share one numbering, so a change to how rows are counted must
 * reach them together.
 */
#include "customization/ShopConstructor.h"

#include <algorithm>

#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "services/Ads_Manager.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

namespace game {

namespace PlayerPrefs = engine::PlayerPrefs;
using engine::Vector2;
using engine::Vector3;

namespace {

// Content y runs downward from zero, so positions in the grid are negative and the first header
// sits at -10.
constexpr float kTopMargin = -10.0f;
constexpr float kHeaderHeight = 35.0f;
constexpr float kGroupGap = 10.0f;
// A layout that leaves the chosen item this near either end snaps the scroll there.
constexpr float kSnapTop = 0.85f;
constexpr float kSnapBottom = 0.18f;

}  // namespace

// ---------------------------------------------------------------- records

void ShopItem::Describe(engine::Fields<ShopItem>& f) {
  f.Field("icon", &ShopItem::icon)
      .Field("unlockType", &ShopItem::unlockType)
      .Field("price", &ShopItem::price)
      .Field("iconSizeModdifier", &ShopItem::iconSizeModdifier);
}

// Integer division drops an incomplete last row: 7 items at 3 per row give 7 / 3 * 3 = 6. A row
// width of zero or less gives 0 and avoids the division.
int ShopItemsGroup::LaidOut(int cellsPerRow) const {
  if (cellsPerRow <= 0) return 0;
  return static_cast<int>(itemList.size()) / cellsPerRow * cellsPerRow;
}

void ShopItemsGroup::Describe(engine::Fields<ShopItemsGroup>& f) {
  f.Field("groupName", &ShopItemsGroup::groupName).Field("itemList", &ShopItemsGroup::itemList);
}

// Short rows are dropped group by group, not from the total: groups of 4 and 5 at 3 per row give 3
// + 3 = 6, not 9.
int ShopItemsCategory::LaidOutCount(int cellsPerRow) const {
  int n = 0;
  for (const auto& g : ItemsGroups) n += g.LaidOut(cellsPerRow);
  return n;
}

// Takes each group's laid-out count off the index until the rest falls inside a group. With groups
// of 7 and 6 at 3 per row, index 6 passes the 6 shown items of the first group and returns item 0
// of the second. The pointer leads into itemList, so it holds only while that vector is unchanged.
const ShopItem* ShopItemsCategory::ItemAt(int index, int cellsPerRow) const {
  if (index < 0) return nullptr;
  for (const auto& g : ItemsGroups) {
    int shown = g.LaidOut(cellsPerRow);
    if (index < shown) return &g.itemList[static_cast<size_t>(index)];
    index -= shown;
  }
  return nullptr;
}

void ShopItemsCategory::GetSelected(int cellsPerRow) {
  // Counted as the grid numbers its buttons: an item left out of an incomplete row is never
  // chosen, and the one after it must not show the wrong icon.
  const ShopItem* item = ItemAt(PlayerPrefs::GetInt(SelectedKey(), 0), cellsPerRow);
  // A stored choice past the laid-out items gives no item, and the tab then keeps the icon it has.
  if (item && categoryIcon) categoryIcon->sprite = item->icon;
}

void ShopItemsCategory::Describe(engine::Fields<ShopItemsCategory>& f) {
  f.Field("categoryName", &ShopItemsCategory::categoryName)
      .Field("categoryIcon", &ShopItemsCategory::categoryIcon)
      .Field("ItemsGroups", &ShopItemsCategory::ItemsGroups)
      .Field("updateMethod", &ShopItemsCategory::updateMethod);
}

void ItemButton::SetIcon(const std::shared_ptr<engine::ui::Sprite>& icon) {
  if (buttonIcon) buttonIcon->sprite = icon;
}

// Switches the label on as well, because the same pooled button may have had it hidden by the bool
// overload in an earlier layout.
void ItemButton::SetText(const std::string& text) {
  if (!buttonText) return;
  buttonText->GetGameObject()->SetActive(true);
  buttonText->text = text;
}

// A bare string literal would pick this overload, since C++ prefers pointer to bool over building
// a std::string. Text for the label must already be a std::string.
void ItemButton::SetText(bool activeStatus) {
  if (buttonText) buttonText->GetGameObject()->SetActive(activeStatus);
}

// The pooled buttons are bound again on each layout. Without removing the earlier listeners, one
// click would run the action once for every layout so far.
void ItemButton::SetOnButtonClick(std::function<void()> action) {
  if (!button) return;
  button->RemoveAllListeners();
  button->AddListener(std::move(action));
}

// ---------------------------------------------------------------- pools

void ShopConstructor::Start() {
  MakePools();
  // The slider beside the grid and the view's own scroll position follow each other.
  engine::Ref<ShopConstructor> self(this);
  if (scroller)
    scroller->onValueChanged.AddListener([self](Vector2) {
      if (self) self->OnScroll();
    });
  if (scrollbar)
    scrollbar->onValueChanged.AddListener([self](float) {
      if (self) self->OnSlider();
    });
}

// Called from Start and from every Initialize, so whichever runs first fills the pools and later
// calls return at once. With contentRect unset nothing is built, and the next call tries again.
void ShopConstructor::MakePools() {
  if (!productButtonPool.empty() || !contentRect) return;
  for (int i = 0; i < kButtonPool; ++i) {
    engine::GameObject* made = nullptr;
    // A template that cannot be instantiated ends the build with a log line; the buttons made
    // before it stay in the pool.
    try {
      made = engine::InstantiateTemplate(buttonRef, contentRect.Get());
    } catch (const std::exception& e) {
      engine::Log(std::string("ShopConstructor: no item button: ") + e.what());
      return;
    }
    // Each by its own name, so a scripted click can pick one.
    made->name = "Item" + std::to_string(i);
    ItemButton b;
    b.button.Reset(made->GetComponent<engine::ui::Button>());
    engine::Transform* t = made->GetTransform();
    // The icon is taken from the first child only. A template without children leaves buttonIcon
    // empty, which the layout code tests for.
    if (t->ChildCount() > 0)
      b.buttonIcon.Reset(t->GetChild(0)->GetGameObject()->GetComponent<engine::ui::Image>());
    b.buttonText.Reset(made->GetComponentInChildren<engine::ui::Text>(true));
    made->SetActive(false);
    productButtonPool.push_back(b);
  }
  for (int i = 0; i < kHeaderPool; ++i) {
    engine::GameObject* made = nullptr;
    try {
      made = engine::InstantiateTemplate(rarityRef, contentRect.Get());
    } catch (const std::exception& e) {
      engine::Log(std::string("ShopConstructor: no group header: ") + e.what());
      return;
    }
    made->name = "Header" + std::to_string(i);
    made->SetActive(false);
    // The cast gives null for a transform that is not a RectTransform. The entry still takes its
    // place in the pool, and Initialize skips the null header but lays out its group.
    productRarityPool.emplace_back(dynamic_cast<engine::RectTransform*>(made->GetTransform()));
  }
}

// selectedProduct is also an authored field, so it is range-checked here and callers must handle
// null.
ShopItemsCategory* ShopConstructor::Open() {
  if (selectedProduct < 0 || selectedProduct >= static_cast<int>(itemsCategories.size())) return nullptr;
  return &itemsCategories[static_cast<size_t>(selectedProduct)];
}

// ---------------------------------------------------------------- open, close, tabs

void ShopConstructor::OpenShop() {
  if (CameraMan* cameras = CameraMan::agent.Get()) cameras->SetCamera(ActionCameraType::ShopCamera, true);
  if (UIManager* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::ShopV2, true);
  // The camera position follows the stored level linearly: level 20 gives 20 / 80 = 0.25, a
  // quarter of the way from positionA to positionB. Levels above 80 stay at positionB.
  if (shopCamera) {
    float t =
        std::clamp(static_cast<float>(PlayerPrefs::GetInt("SCALE_LVL", 0)) / kLargestScaleLevel, 0.0f, 1.0f);
    shopCamera->SetLocalPosition(positionA + (positionB - positionA) * t);
  }
  // The first tab is laid out at the end of the frame, after the screen has been switched. The
  // lambda takes self as a parameter because parameters are copied into the coroutine frame, while
  // captures would die with the temporary lambda.
  StartCoroutine([](ShopConstructor* self) -> engine::Routine {
    co_await engine::WaitForEndOfFrame();
    self->SetProductType(0);
  }(this));
}

// Nothing is saved here, since choices and unlocks are stored at the moment they happen.
void ShopConstructor::CloseShop() {
  if (CameraMan* cameras = CameraMan::agent.Get()) cameras->SetCamera(ActionCameraType::ShopCamera, false);
  if (UIManager* ui = UIManager::agent.Get()) ui->SetScreen(ScreenType::MainMenu, true);
}

void ShopConstructor::SetProductType(int type) {
  if (type < 0 || type >= static_cast<int>(itemsCategories.size())) {
    engine::Log("ShopConstructor: no category " + std::to_string(type));
    return;
  }
  auto place = [this](engine::ui::Image* tab, int offset, const std::shared_ptr<engine::ui::Sprite>& sprite,
                      const engine::Color& colour) {
    if (!tab || !background) return;
    // Just behind the background, or the open tab just in front of it.
    tab->GetTransform()->SetSiblingIndex(std::max(0, background->GetSiblingIndex() + offset));
    tab->sprite = sprite;
    tab->color = colour;
  };
  // Every tab is first put behind the background in the unselected look, then the open one is
  // raised, so the order of these two steps matters. A category without a tab button still opens,
  // with no tab raised.
  for (auto& tab : categoryButtons) place(tab.Get(), -1, unselectedCategorySprite, unselectedCategory);
  if (type < static_cast<int>(categoryButtons.size()))
    place(categoryButtons[static_cast<size_t>(type)].Get(), 1, selectedCategorySprite, selectedCategory);
  // Must be set before Initialize, which finds the category through Open.
  selectedProduct = type;
  Initialize(true);
}

void ShopConstructor::RefreshTabs() {
  for (size_t i = 0; i < itemsCategories.size(); ++i) {
    ShopItemsCategory& c = itemsCategories[i];
    // Hat 0 means a bare head: the tab then shows defaultHatIcon in place of the category icon,
    // and the icon lookup is skipped.
    if (static_cast<int>(i) == kHatsCategory) {
      const bool bare = PlayerPrefs::GetInt("SELECTED_HAT", 0) == 0;
      if (defaultHatIcon) defaultHatIcon->SetActive(bare);
      if (c.categoryIcon) c.categoryIcon->GetGameObject()->SetActive(!bare);
      if (bare) continue;
    }
    c.GetSelected(cellsPerRow);
  }
}

// ---------------------------------------------------------------- layout

void ShopConstructor::Initialize(bool updateContentRect) {
  // With updateContentRect true, as on a tab change, the content is resized and the view scrolls
  // to the chosen item. With false, as after a click, only buttons, headers and tabs are redrawn
  // and the scroll position stays put.
  MakePools();
  for (auto& b : productButtonPool)
    if (b.button) b.button->GetGameObject()->SetActive(false);
  for (auto& h : productRarityPool)
    if (h) h->GetGameObject()->SetActive(false);
  RefreshTabs();
  if (updateContentRect) SetScrollValue(1.0f);
  ShopItemsCategory* category = Open();
  if (!category) return;

  const float step = cellSize + spacing;
  float y = kTopMargin;
  int n = 0;
  // Groups beyond the header pool are not laid out, which is why Validate limits their number.
  for (size_t g = 0; g < category->ItemsGroups.size() && g < productRarityPool.size(); ++g) {
    const ShopItemsGroup& group = category->ItemsGroups[g];
    if (engine::RectTransform* header = productRarityPool[g].Get()) {
      header->GetGameObject()->SetActive(true);
      if (auto* label = header->GetGameObject()->GetComponentInChildren<engine::ui::Text>(true))
        label->text = group.groupName;
      header->SetAnchoredPosition({0.0f, y});
    }
    y -= kHeaderHeight;
    // The same whole-row count as LaidOut. n runs on across groups without a reset, so button n
    // shows the item that ItemAt(n) returns.
    const int rows = cellsPerRow > 0 ? static_cast<int>(group.itemList.size()) / cellsPerRow : 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cellsPerRow && n < static_cast<int>(productButtonPool.size()); ++c, ++n) {
        // With the default sizes the columns fall at -87, 0 and 87, which centres the grid for
        // three cells per row only.
        const float x = -cellSize - spacing + step * static_cast<float>(c);
        PlaceButton(productButtonPool[static_cast<size_t>(n)],
                    group.itemList[static_cast<size_t>(r * cellsPerRow + c)], n, x,
                    y - step * static_cast<float>(r));
      }
    // With the default sizes, a first group of two rows starts its rows at -45 and moves y by 174
    // + 10 to -229 for the next header. A group without a full row shows just its header and adds
    // no gap.
    if (rows >= 1) y -= step * static_cast<float>(rows) + kGroupGap;
  }
  if (!updateContentRect) return;
  if (contentRect) contentRect->SetOffsetMin({contentRect->OffsetMin().x, y});
  // Both values are negative, so the ratio is the chosen row's depth in the content. Four rows in
  // a single group end at y = -403: the third row, at -219, gives about 0.46 and is kept, while
  // the first, at -45, gives about 0.89 and snaps to 1.
  float v = y != 0.0f ? 1.0f - selectedHeight / y : 1.0f;
  if (v > kSnapTop) v = 1.0f;
  if (v < kSnapBottom) v = 0.0f;
  SetScrollValue(v);
}

void ShopConstructor::PlaceButton(ItemButton& b, const ShopItem& item, int n, float x, float y) {
  // Open is dereferenced unchecked, so this may be called only while a category is open;
  // Initialize returns early otherwise.
  ShopItemsCategory& category = *Open();
  engine::GameObject* object = b.button ? b.button->GetGameObject() : nullptr;
  if (!object) return;
  object->SetActive(true);
  if (b.buttonIcon) {
    engine::Transform* icon = b.buttonIcon->GetTransform();
    icon->SetLocalScale(Vector3(item.iconSizeModdifier));
    if (auto* r = dynamic_cast<engine::RectTransform*>(icon)) r->SetSizeDelta(Vector2(cellSize / 1.5f));
    if (item.icon) b.SetIcon(item.icon);
  }
  auto* rect = dynamic_cast<engine::RectTransform*>(object->GetTransform());
  if (rect) rect->SetSizeDelta(Vector2(cellSize));
  // Item 0 counts as owned without any stored key. ClickItem repeats this test, and the two must
  // agree or a button would look locked and act unlocked.
  const bool locked = PlayerPrefs::GetInt(category.OwnedKey(n), 0) == 0 && n != 0;
  const bool chosen = PlayerPrefs::GetInt(category.SelectedKey(), 0) == n;
  auto* background =
      b.button->targetGraphic ? b.button->targetGraphic.Get() : object->GetComponent<engine::ui::Image>();
  if (locked) {
    // At the default size a locked icon sits at -32 and an unlocked one at -40, so it is 8 units
    // higher while the price label is shown.
    if (b.buttonIcon) b.buttonIcon->GetTransform()->SetLocalPosition({0.0f, cellSize / -2.5f, 0.0f});
    if (item.unlockType == ItemUnlockType::rewardedVideo)
      b.SetText(std::to_string(PlayerPrefs::GetInt(category.StepsKey(n), 0)) + "/" +
                std::to_string(item.price) + " <size=25><sprite=1>");
    else
      b.SetText(std::to_string(item.price) + " <size=25><sprite=0>");
    if (background) background->color = lockedColor;
  } else {
    if (b.buttonIcon) b.buttonIcon->GetTransform()->SetLocalPosition({0.0f, cellSize * -0.5f, 0.0f});
    b.SetText(false);
    if (background) background->color = chosen ? selectedColor : unlockedColor;
    // Kept for Initialize, which turns it into the scroll position after all rows are placed.
    if (chosen) selectedHeight = y;
  }
  b.SetOnButtonClick([self = engine::Ref<ShopConstructor>(this), n] {
    if (self) self->ClickItem(n);
  });
  object->GetTransform()->SetLocalPosition({x, y, 0.0f});
}

// ---------------------------------------------------------------- clicks

void ShopConstructor::Choose(ShopItemsCategory& category, int n) {
  // The key is written before the action runs, so an action that reads the store finds the new
  // choice.
  PlayerPrefs::SetInt(category.SelectedKey(), n);
  category.updateMethod.Invoke();
}

void ShopConstructor::ClickItem(int n) {
  ShopItemsCategory* category = Open();
  const ShopItem* item = category ? category->ItemAt(n, cellsPerRow) : nullptr;
  if (!item) return;
  const bool locked = PlayerPrefs::GetInt(category->OwnedKey(n), 0) == 0 && n != 0;
  if (!locked) {
    // Stored before the layout, because PlaceButton and RefreshTabs read the choice back from
    // PlayerPrefs.
    PlayerPrefs::SetInt(category->SelectedKey(), n);
    Initialize(false);
    category->updateMethod.Invoke();
    return;
  }
  if (item->unlockType == ItemUnlockType::rewardedVideo) {
    UnlockForVideo(selectedProduct, n, item->price);
    return;
  }
  GameManager* gm = GameManager::agent.Get();
  // A missing GameManager counts as a refusal, like too few gems: the button shakes and nothing is
  // stored.
  if (!gm || !gm->SpendGems(item->price)) {
    // ItemAt has accepted n, and Validate keeps laid-out counts within kButtonPool, so the index
    // fits a fully built pool.
    ItemButton& b = productButtonPool[static_cast<size_t>(n)];
    if (auto* r = b.button ? dynamic_cast<engine::RectTransform*>(b.button->GetTransform()) : nullptr)
      engine::tween::ShakeAnchorPos(r, 0.2f, {2.4f, 2.4f}, 35, 0.0f, false, true);
    Haptics::Impact(HapticType::Heavy);
    return;
  }
  PlayerPrefs::SetInt(category->OwnedKey(n), 1);
  Choose(*category, n);
  Initialize(false);
}

// The callback may run after the player has changed tabs, so it carries the category's index and
// the item number. The view then counts for the item it was started from, not for whatever is
// open.
void ShopConstructor::UnlockForVideo(int categoryIndex, int n, int price) {
  engine::Ref<ShopConstructor> self(this);
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Unlock_Skin, [self, categoryIndex, n, price] {
    if (!self || categoryIndex >= static_cast<int>(self->itemsCategories.size())) return;
    ShopItemsCategory& category = self->itemsCategories[static_cast<size_t>(categoryIndex)];
    const int watched = PlayerPrefs::GetInt(category.StepsKey(n), 0) + 1;
    PlayerPrefs::SetInt(category.StepsKey(n), watched);
    // At a price of 3, the first two views only raise the count on the label; the third makes the
    // item owned and selects it.
    if (watched >= price) {
      PlayerPrefs::SetInt(category.OwnedKey(n), 1);
      self->Choose(category, n);
    }
    // Redraws whichever category is open by now, which need not be the one unlocked.
    self->Initialize(false);
  });
}

// ---------------------------------------------------------------- scrolling

void ShopConstructor::SetScrollValue(float v) {
  if (!scroller) return;
  if (scroller->verticalScrollbar) scroller->verticalScrollbar->SetValue(v);
  scroller->SetNormalizedPosition({scroller->NormalizedPosition().x, v});
}

void ShopConstructor::OnScroll() {
  // Setting the slider without notifying stops the loop in which OnSlider would move the view and
  // the view would call OnScroll again.
  if (scroller && scrollbar) scrollbar->SetValueWithoutNotify(scroller->NormalizedPosition().y);
}

void ShopConstructor::OnSlider() {
  if (scroller && scrollbar) SetScrollValue(scrollbar->Value());
}

// ---------------------------------------------------------------- authored data

void ShopConstructor::Describe(engine::Fields<ShopConstructor>& f) {
  using S = ShopConstructor;
  // The pools and selectedHeight are left out because they are filled at run time.
  f.Field("itemsCategories", &S::itemsCategories)
      .Field("contentRect", &S::contentRect)
      .Field("lockedColor", &S::lockedColor)
      .Field("unlockedColor", &S::unlockedColor)
      .Field("selectedColor", &S::selectedColor)
      .Field("buttonRef", &S::buttonRef)
      .Field("rarityRef", &S::rarityRef)
      .Field("scroller", &S::scroller)
      .Field("contentRectSize", &S::contentRectSize)
      .Field("cellSize", &S::cellSize)
      .Field("spacing", &S::spacing)
      .Field("cellsPerRow", &S::cellsPerRow)
      .Field("selectedProduct", &S::selectedProduct)
      .Field("shopCamera", &S::shopCamera)
      .Field("positionA", &S::positionA)
      .Field("positionB", &S::positionB)
      .Field("minPosY", &S::minPosY)
      .Field("categoryButtons", &S::categoryButtons)
      .Field("selectedCategory", &S::selectedCategory)
      .Field("unselectedCategory", &S::unselectedCategory)
      .Field("selectedCategorySprite", &S::selectedCategorySprite)
      .Field("unselectedCategorySprite", &S::unselectedCategorySprite)
      .Field("background", &S::background)
      .Field("scrollbar", &S::scrollbar)
      .Field("defaultHatIcon", &S::defaultHatIcon)
      .Method("OpenShop", &S::OpenShop)
      .Method("CloseShop", &S::CloseShop)
      .Method("SetProductType", &S::SetProductType)
      .Method("OnScroll", &S::OnScroll)
      .Method("OnSlider", &S::OnSlider);
  // Returns an empty string for valid data, else the reason. The row width is tested first, since
  // LaidOutCount gives 0 for a width below 1 and would hide an overfull category. At 3 per row a
  // single group of 50 items counts as 48 and passes, while 51 fails.
  f.Validate([](const S& s) -> std::string {
    if (s.cellsPerRow < 1) return "cellsPerRow is " + std::to_string(s.cellsPerRow);
    for (const auto& c : s.itemsCategories) {
      if (c.ItemsGroups.size() > static_cast<size_t>(kHeaderPool))
        return "category " + c.categoryName + " has " + std::to_string(c.ItemsGroups.size()) +
               " groups; at most " + std::to_string(kHeaderPool) + " have a header";
      if (c.LaidOutCount(s.cellsPerRow) > kButtonPool)
        return "category " + c.categoryName + " lays out " + std::to_string(c.LaidOutCount(s.cellsPerRow)) +
               " items; at most " + std::to_string(kButtonPool) + " have a button";
    }
    return "";
  });
}

}  // namespace game
