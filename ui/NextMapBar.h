#pragma once
// The castle map bar: how far the enemy castle has been destroyed, on the main menu and on the
// results, and the icon of the map that comes next.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace game {

class NextMapBar : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Slider> progressBar;
  engine::Ref<engine::ui::Slider> menuSlider;
  engine::Ref<engine::ui::Image> nextMapIconMenu;
  engine::Ref<engine::ui::Image> nextMapIconWinScreen;
  // One per castle tier, tier 1 first.
  std::vector<std::shared_ptr<engine::ui::Sprite>> mapsIcons;
  engine::Vector3 originalScale{1.0f};

  // Refreshes both bars from the castle's health; above 0 seconds the result bar moves over that
  // time, counts with a sound and pulses.
  void UpdateProgerssBar(float interpolationTime);
  // The same from given healths (now, and before the last explosion), 0 to 1.
  void UpdateProgerssBar(float interpolationTime, float health, float lastHealth);
  void UpdateIcon();
  void SetProgressBar(bool value);
  // The map icon index shown at castle level `castleLevel` (the tier of the next level, less 1).
  static int MapIconIndex(int castleLevel);

  static void Describe(engine::Fields<NextMapBar>& f);

 protected:
  void Start() override;
};

}  // namespace game
