#pragma once
// Shows and hides another object from a button: a panel that a control opens and closes (the
// settings panel from the main menu's settings control).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace game {

class ObjectToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;

  void Toggle() {
    if (target) target->SetActive(!target->ActiveSelf());
  }
  void Show() {
    if (target) target->SetActive(true);
  }
  void Hide() {
    if (target) target->SetActive(false);
  }

  static void Describe(engine::Fields<ObjectToggle>& f) {
    f.Field("target", &ObjectToggle::target)
        .Method("Toggle", &ObjectToggle::Toggle)
        .Method("Show", &ObjectToggle::Show)
        .Method("Hide", &ObjectToggle::Hide);
  }
};

}  // namespace game
