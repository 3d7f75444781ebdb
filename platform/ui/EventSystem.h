#pragma once
// Pointer events for the UI. The input layer (or a test) reports pointer down/move/up in screen
// pixels; the event system raycasts the canvases and calls the handlers that components implement
// through the small interfaces below. A handler is looked up on the hit object and then its
// parents, so a button's label passes its clicks to the button.
//
// A press that moves more than `dragThreshold` pixels turns into a drag: begin-drag, drag on every
// move, end-drag on release (and no click). A click needs the release over the pressed object.

#include <map>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0.0f};           // current, screen pixels
  Vector2 delta{0.0f};              // since the last event
  Vector2 pressPosition{0.0f};      // where the press began
  Ref<GameObject> pointerEnter;     // the object under the pointer
  Ref<GameObject> pointerPress;     // the handler that took the press
  Ref<GameObject> pointerDrag;      // the handler that takes the drag
  Ref<GameObject> rawPointerPress;  // the object first hit by the press
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Keyboard focus (input fields): text typed and editing keys go to the selected object.
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnEditKey(EditKey key) = 0;
};

// The object on `g` or its nearest ancestor with an enabled component implementing H.
template <class H>
GameObject* FindHandler(GameObject* g);

class EventSystem {
 public:
  float dragThreshold = 10.0f;  // pixels

  void PointerDown(int pointerId, const Vector2& position);
  void PointerMove(int pointerId, const Vector2& position);
  void PointerUp(int pointerId, const Vector2& position);
  // Typed text and editing keys for the selected object.
  void TextInput(const std::string& utf8);
  void Key(EditKey key);

  GameObject* Selected() const { return selected_.Get(); }
  void SetSelected(GameObject* g);
  // The object under a pointer (null when none or the pointer is unknown).
  GameObject* Hovered(int pointerId) const;
  const PointerEventData* Pointer(int pointerId) const;

 private:
  PointerEventData& Data(int pointerId);
  void UpdateHover(PointerEventData& e, GameObject* hit);
  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
};

// The event system of the current runtime.
EventSystem& Events();

}  // namespace engine::ui
