#pragma once
// The developer console: a text field whose submitted text is matched against the cheat codes of
// data/config/dev.json (exactly, case and whole text). The A/B codes set the switch and reload the
// game scene, which keeps the new value for the rest of the run; the frame-rate codes raise the
// target frame rate or show the frame-rate counter. Anything else shows "WRONG CODE", shakes the
// field and flashes it red, then clears it. Without developer tools it does nothing at all.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/InputField.h"

namespace game {

class CheatcodeScript : public engine::Behaviour {
 public:
  static inline const char* kWrongCode = "WRONG CODE";

  engine::Ref<engine::ui::InputField> _inputField;
  // Authored, never read.
  std::string secondVariant;
  std::string thrdVariant;

  void OnCheatcode();

  static void Describe(engine::Fields<CheatcodeScript>& f);

 protected:
  void Start() override;

 private:
  void RejectCode();
};

}  // namespace game
