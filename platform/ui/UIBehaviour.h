#pragma once
// The base of the UI components the layout and draw passes look for on every object each frame
// (graphics, canvas groups, masks, layout groups). Their role is a plain field, so a pass finds
// them with one cast per component instead of one per component and kind.

#include <cstdint>

#include "platform/core/Component.h"

namespace engine::ui {

enum class UIRole : uint8_t { Graphic, CanvasGroup, RectMask, LayoutGroup };

class UIBehaviour : public Behaviour {
 public:
  UIRole GetUIRole() const { return role_; }

 protected:
  explicit UIBehaviour(UIRole role) : role_(role) {}

 private:
  UIRole role_;
};

// `c` as a UI behaviour, or null. The answer is remembered per dynamic type, so the passes that
// ask it for every component each frame pay for one real cast per type.
UIBehaviour* AsUIBehaviour(Component* c);

}  // namespace engine::ui
