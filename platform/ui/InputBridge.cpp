#include "platform/ui/InputBridge.h"

#include "platform/core/Runtime.h"

#ifdef ROPE_UI_WITH_INPUT
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

namespace {
struct BridgeState {
  Vector2 lastMouse{-1.0f};
};

void Forward(BridgeState& s) {
  EventSystem& es = Events();
  bool touch0 = false;
  for (const Touch& t : Input::Touches()) {
    touch0 = touch0 || t.fingerId == 0;
    switch (t.phase) {
      case TouchPhase::Began:
        es.PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        es.PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        es.PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
  // The mouse hovers without a press: enter and exit follow it.
  Vector2 mouse(Input::MousePosition());
  if (!touch0 && mouse != s.lastMouse) es.PointerMove(0, mouse);
  s.lastMouse = mouse;

  const std::pair<KeyCode, EditKey> keys[] = {
      {KeyCode::Backspace, EditKey::Backspace}, {KeyCode::Delete, EditKey::Delete},
      {KeyCode::LeftArrow, EditKey::Left},      {KeyCode::RightArrow, EditKey::Right},
      {KeyCode::Return, EditKey::Submit},       {KeyCode::Escape, EditKey::Cancel}};
  // Text before the keys, as it was typed before Backspace or Return could act on it.
  if (es.Selected() && !Input::InputString().empty()) es.TextInput(Input::InputString());
  if (es.Selected())
    for (const auto& [code, edit] : keys)
      if (Input::GetKeyDown(code)) es.Key(edit);
}

// Screens hide by disabling their canvas, not by deactivating: an object is shown when it is active
// and no canvas on it or above it is disabled.
bool ShownOnScreen(GameObject& g) {
  if (!g.ActiveInHierarchy()) return false;
  for (Transform* t = g.GetTransform(); t; t = t->Parent())
    for (Canvas* c : t->GetGameObject()->GetComponents<Canvas>())
      if (!c->Enabled()) return false;
  return true;
}

// A UI object's rect; a scene object's point where the main camera sees its origin (a tap on a
// thing in the world, such as a dig mark), when it is in front of that camera.
std::optional<Rect> ClickRectOf(GameObject& g) {
  if (auto rect = ScreenRectOf(&g)) return rect;
  Camera* camera = Camera::Main();
  if (!camera) return std::nullopt;
  Vector3 p = camera->WorldToScreenPoint(g.GetTransform()->Position());
  if (p.z <= 0.0f) return std::nullopt;
  return Rect(p.x - 0.5f, p.y - 0.5f, 1.0f, 1.0f);
}
}  // namespace

void InstallInputBridge(Runtime& rt) {
  input::SetScreenRectResolver(ClickRectOf);
  input::SetShownResolver(ShownOnScreen);
  // After the input module has applied this frame's events (its hook runs at order 0).
  rt.AddHook(
      Phase::Input, [] { Forward(Runtime::Get().Service<BridgeState>()); }, 100);
}

void SetTextInput(bool on) {
  if (on)
    Input::StartTextInput();
  else
    Input::StopTextInput();
}

}  // namespace engine::ui
#else
namespace engine::ui {
void InstallInputBridge(Runtime&) {}
void SetTextInput(bool) {}
}  // namespace engine::ui
#endif
