/*
 * Slides a strip of pages sideways as a single transform, by finger or by page index.
 * panelPosition is where the strip rests for currentPage; a drag is an offset from it, while
 * OnEndDrag and GoToPage change it and let Snap tween the strip there. OnEnable has to run first,
 * since it measures pageWidth and originalPosition, from which the resting places are worked out.
 */
#include "customization/PageSwiper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/UISystem.h"

namespace game {

void PageSwiper::Describe(engine::Fields<PageSwiper>& f) {
  f.Field("percentThreshold", &PageSwiper::percentThreshold)
      .Field("pages", &PageSwiper::pages)
      .Field("currentPage", &PageSwiper::currentPage)
      .Field("pagePlaceholders", &PageSwiper::pagePlaceholders)
      .Method("SetPage", static_cast<void (PageSwiper::*)()>(&PageSwiper::SetPage))
      .Method("GoToPage", &PageSwiper::GoToPage)
      .Method("NextPage", &PageSwiper::NextPage)
      .Method("PreviousPage", &PageSwiper::PreviousPage);
}

void PageSwiper::ShowPageOne(bool on) {
  if (pages.size() > 1 && pages[1]) pages[1]->GetGameObject()->SetActive(on);
}

void PageSwiper::ShowDots(bool on) {
  if (pagePlaceholders.empty() || !pagePlaceholders[0]) return;
  if (engine::Transform* parent = pagePlaceholders[0]->GetTransform()->Parent())
    parent->GetGameObject()->SetActive(on);
}

void PageSwiper::OnEnable() {
  pageWidth = engine::ui::UISystem::ScreenSize().x;
  ShowDots(true);
  ShowPageOne(true);
  // Done once only: the pages are shifted from where they stand, so a second pass would add the
  // offsets again.
  if (!hasPagesInPlace) {
    hasPagesInPlace = true;
    // Enabled as the scene loads, the canvases may not be fitted to the screen yet; the pages
    // must be placed in screen pixels.
    engine::ui::UI().Layout();
    originalPosition = GetTransform()->Position();
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i]) continue;
      engine::Vector3 p = pages[i]->Position();
      pages[i]->SetPosition(engine::Vector3(p.x + pageWidth * static_cast<float>(i), p.y, 0.0f));
    }
  }
  SetPage();
}

void PageSwiper::OnDisable() {
  ShowDots(false);
  // currentPage is kept, so the next enable puts the strip back on the same page.
  GetTransform()->SetPosition(originalPosition);
  ShowPageOne(false);
}

void PageSwiper::SetPage() {
  // A stored page from a shop may be out of range; the strip must still show a page.
  if (!pages.empty()) currentPage = std::clamp(currentPage, 0, LastPage());
  // With a page width of 1000 and an original x of 500, page 2 rests at 500 - 2000 = -1500.
  panelPosition = engine::Vector3(originalPosition.x - pageWidth * static_cast<float>(currentPage),
                                  originalPosition.y, originalPosition.z);
  GetTransform()->SetPosition(panelPosition);
  RefreshDots();
}

void PageSwiper::OnDrag(engine::ui::PointerEventData& e) {
  // A running snap would fight the finger over the position, so a touch ends it. panelPosition
  // already holds the snap's target, and the drag continues from there.
  if (isAnimationSwipeing) {
    engine::tween::Kill(engine::tween::TweenId(swipeTweenID));
    isAnimationSwipeing = false;
  }
  float d = e.pressPosition.x - e.position.x;
  float t = pageWidth > 0.0f ? d / pageWidth : 0.0f;
  engine::Vector3 here = GetTransform()->Position();
  // Pulling beyond the first or last page divides the distance by how far the strip is from rest;
  // the added 1.1 keeps the divisor above zero when it is at rest.
  if ((t > 0.0f && currentPage == LastPage()) || (t <= 0.0f && currentPage == 0))
    d = d / (std::abs(panelPosition.x - here.x) + 1.1f);
  GetTransform()->SetPosition(engine::Vector3(panelPosition.x - d, panelPosition.y, panelPosition.z));
}

void PageSwiper::OnEndDrag(engine::ui::PointerEventData& e) {
  float d = e.pressPosition.x - e.position.x;
  float t = pageWidth > 0.0f ? d / pageWidth : 0.0f;
  // At a threshold of 0.2 and a width of 1000, a drag of 150 snaps back and one of 250 turns the
  // page. However long the drag, it turns one page at most.
  if (std::abs(t) < percentThreshold) {
    Snap(panelPosition.x);
  } else if (t > 0.0f && currentPage < LastPage()) {
    ++currentPage;
    panelPosition.x -= pageWidth;
    Snap(panelPosition.x);
  } else if (t <= 0.0f && currentPage > 0) {
    --currentPage;
    panelPosition.x += pageWidth;
    Snap(panelPosition.x);
  } else {
    Snap(panelPosition.x);
    return;
  }
  RefreshDots();
}

void PageSwiper::GoToPage(int page) {
  // Without pages LastPage is -1, and std::clamp must not get an upper bound below its lower one.
  if (pages.empty()) return;
  currentPage = std::clamp(page, 0, LastPage());
  panelPosition = engine::Vector3(originalPosition.x - pageWidth * static_cast<float>(currentPage),
                                  originalPosition.y, originalPosition.z);
  engine::tween::Kill(engine::tween::TweenId(swipeTweenID));
  isAnimationSwipeing = false;
  Snap(panelPosition.x);
  RefreshDots();
}

void PageSwiper::Snap(float x) {
  engine::Transform* strip = GetTransform();
  float from = strip->Position().x;
  // The speed is constant: a full page takes 0.5 s, half a page 0.25 s.
  float seconds = pageWidth > 0.0f ? std::abs(from - x) / pageWidth * 0.5f : 0.0f;
  isAnimationSwipeing = true;
  engine::tween::MoveX(strip, x, seconds).SetId(engine::tween::TweenId(swipeTweenID)).OnComplete([this] {
    isAnimationSwipeing = false;
  });
}

void PageSwiper::RefreshDots() {
  // All marks go off before one goes on; a page without a dot leaves none lit.
  for (const auto& dot : pagePlaceholders)
    if (dot && dot->GetTransform()->ChildCount() > 0)
      dot->GetTransform()->GetChild(0)->GetGameObject()->SetActive(false);
  if (currentPage >= 0 && currentPage < static_cast<int>(pagePlaceholders.size()) &&
      pagePlaceholders[static_cast<size_t>(currentPage)]) {
    engine::Transform* dot = pagePlaceholders[static_cast<size_t>(currentPage)]->GetTransform();
    if (dot->ChildCount() > 0) dot->GetChild(0)->GetGameObject()->SetActive(true);
  }
}

}  // namespace game
