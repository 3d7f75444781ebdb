/*
 * Turns text submitted in one input field into developer actions. Start subscribes to the field's
 * submit event, and OnCheatcode then reads the text back from the field, compares it with the
 * codes held by DeveloperTools, and either acts or hands over to RejectCode. The subscription is
 * made once, in Start, so developer tools have to be enabled before then. A rejected code leaves
 * its clean-up to the end of the colour flash.
 */
#include "core/CheatcodeScript.h"

#include "core/DeveloperTools.h"
#include "core/GameManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/QualityChooser.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "services/AnalitycsManager.h"

namespace game {

void CheatcodeScript::Describe(engine::Fields<CheatcodeScript>& f) {
  f.Field("_inputField", &CheatcodeScript::_inputField)
      .Field("secondVariant", &CheatcodeScript::secondVariant)
      .Field("thrdVariant", &CheatcodeScript::thrdVariant);
  f.Method("OnCheatcode", &CheatcodeScript::OnCheatcode);
}

void CheatcodeScript::Start() {
  if (!DeveloperTools::Enabled()) return;
  // Said once per scene, so a run shows which switch value the level it builds plays with.
  engine::LogF("developer tools: A/B switch ", AnalitycsManager::abTestValue);
  if (_inputField) _inputField->onSubmit.AddListener([this](const std::string&) { OnCheatcode(); });
}

namespace {

// The value is stored before the restart, so the scene being rebuilt already sees it. Without a
// GameManager the value still changes but nothing reloads.
void SwitchGroupAndReload(int value) {
  AnalitycsManager::abTestValue = value;
  engine::LogF("developer tools: A/B switch set to ", value, "; reloading the game scene");
  if (GameManager::agent) GameManager::agent->Restart(true);
}

}  // namespace

void CheatcodeScript::OnCheatcode() {
  // Both conditions are tested again because Describe also exposes this method by name, so a call
  // need not come through Start's listener. RejectCode relies on the field check and uses the
  // field without one of its own.
  if (!DeveloperTools::Enabled() || !_inputField) return;
  const CheatCodes& codes = DeveloperTools::Codes();
  const std::string text = _inputField->GetText();
  if (text == codes.abSwitch1) {
    SwitchGroupAndReload(1);
  } else if (text == codes.abSwitch2) {
    SwitchGroupAndReload(2);
  } else if (text == codes.frameRate120) {
    engine::Application::SetTargetFrameRate(120);
  } else if (text == codes.showFrameRate) {
    engine::AutoQualityChooser::Instance().ShowFrameRateCounter(true);
  } else {
    RejectCode();
  }
}

void CheatcodeScript::RejectCode() {
  engine::ui::InputField* field = _inputField.Get();
  field->SetText(kWrongCode);
  auto* image = field->GetGameObject()->GetComponent<engine::ui::Image>();
  auto* rect = dynamic_cast<engine::RectTransform*>(field->GetTransform());
  // A second wrong code restarts the flash instead of running two over each other.
  if (image) engine::tween::Kill(engine::tween::TweenId(image));
  if (rect) {
    engine::tween::Kill(engine::tween::TweenId(rect), true);
    engine::tween::ShakeAnchorPos(rect, 1.0f, {1.0f, 1.0f}, 10, 90.0f, false, true);
  }
  // The callback can run after the field is gone, so it holds a Ref it can test and not the raw
  // pointer.
  engine::Ref<engine::ui::InputField> ref(field);
  auto clear = [ref] {
    if (!ref) return;
    ref->SetText("");
    if (auto* img = ref->GetGameObject()->GetComponent<engine::ui::Image>())
      img->color = engine::Color::White();
  };
  // With no image there is no colour tween to run the clean-up later, so it runs here.
  if (!image) {
    clear();
    return;
  }
  image->color = engine::Color::White();
  // Three half-second yoyo passes take 1.5 seconds: to red, back to white, to red again. The run
  // ends on red, which is why clear also puts white back.
  engine::tween::Color(image, engine::Color(1, 0, 0, 1), 0.5f)
      .SetLoops(3, engine::tween::LoopType::Yoyo)
      .OnKill(clear);
}

}  // namespace game
