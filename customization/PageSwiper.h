#pragma once
// Stand-in until the menu bar's page swiper is built: only sets the page (one child object shown).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class PageSwiper : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> pages;
  int currentPage = 0;

  // Shows page `page` (clamped to the authored pages) and hides the others.
  void SetPage(int page);
  void NextPage() { SetPage(currentPage + 1); }
  void PreviousPage() { SetPage(currentPage - 1); }

  static void Describe(engine::Fields<PageSwiper>& f);
};

}  // namespace game
