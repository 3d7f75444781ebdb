#include "customization/PageSwiper.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace game {

void PageSwiper::SetPage(int page) {
  if (pages.empty()) return;
  currentPage = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == currentPage);
}

void PageSwiper::Describe(engine::Fields<PageSwiper>& f) {
  f.Field("pages", &PageSwiper::pages)
      .Field("currentPage", &PageSwiper::currentPage)
      .Method("SetPage", &PageSwiper::SetPage)
      .Method("NextPage", &PageSwiper::NextPage)
      .Method("PreviousPage", &PageSwiper::PreviousPage);
}

}  // namespace game
