#pragma once
// A horizontal strip of pages that follows a finger drag and snaps to the next or previous page
// once the drag passes `percentThreshold` of a page width, with a row of page dots. The strip is
// this object; pages stand side by side in it one screen width apart, laid out on first enable.
// A shop sets `currentPage` before enabling it; SetPage shows that page at once.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace game {

class PageSwiper : public engine::Behaviour,
                   public engine::ui::IDragHandler,
                   public engine::ui::IEndDragHandler {
 public:
  // Every snap tween carries this id, so a touch can stop whichever one is running.
  static constexpr int swipeTweenID = -987667;

  engine::Vector3 panelPosition{0.0f};
  float percentThreshold = 0.2f;
  std::vector<engine::Ref<engine::Transform>> pages;
  float pageWidth = 0.0f;
  engine::Vector3 originalPosition{0.0f};
  bool isAnimationSwipeing = false;
  int currentPage = 0;
  // Each dot's first child is its current-page mark; the dots share one parent.
  std::vector<engine::Ref<engine::ui::Image>> pagePlaceholders;
  bool hasPagesInPlace = false;

  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
  void SetPage();
  // currentPage = page, then SetPage.
  void SetPage(int page) {
    currentPage = page;
    SetPage();
  }
  // For controls that pick a page (the menu bar, arrow buttons): snaps there from where the strip
  // stands; an index past either end is clamped.
  void GoToPage(int page);
  void NextPage() { GoToPage(currentPage + 1); }
  void PreviousPage() { GoToPage(currentPage - 1); }

  static void Describe(engine::Fields<PageSwiper>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Snap(float x);
  void RefreshDots();
  int LastPage() const { return static_cast<int>(pages.size()) - 1; }
  void ShowPageOne(bool on);
  void ShowDots(bool on);
};

}  // namespace game
