/*
 * Turns queued pointer, mouse, key and text events into per-frame input state that game code
 * polls. The event functions in input:: only append to the InputSystem's queue; its Phase::Input
 * hook runs BeginFrame, which clears the previous frame's transitions and then applies events in
 * order until one has to wait. The Input:: functions read the resulting arrays, touch list and
 * string, so an event shows up only after the next BeginFrame. Down and up flags last one frame,
 * while held flags persist until a release. The screen size bypasses the queue and changes at
 * once.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/SdlInput.h"

namespace engine {

namespace {
// Taps count as one multi-tap when each begins this soon after, and this near, the last one ended.
constexpr float kMultiTapSeconds = 0.3f;
constexpr float kMultiTapPixels = 50.0f;

// Axis easing (units per second towards the keys held, and back to rest).
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

// Excludes both None and the Count sentinel, so a key that passes can index the key arrays.
bool ValidKey(KeyCode k) {
  return k > KeyCode::None && k < KeyCode::Count;
}
}  // namespace

InputSystem::InputSystem() : runtime_(&Runtime::Get()) {
  hook_ = runtime_->AddHook(Phase::Input, [this] { BeginFrame(); });
}

InputSystem::~InputSystem() {
  // The hook captures `this`, so it must not outlive the object.
  runtime_->RemoveHook(hook_);
}

InputSystem& InputSystem::Get() {
  return Runtime::Get().Service<InputSystem>();
}

// Remembers the whole message text: a bad call repeated every frame logs once, but a different
// index or axis name logs again.
void InputSystem::WarnOnce(const std::string& message) {
  if (warned_.insert(message).second) LogF("Input: ", message);
}

// The pointer goes into the `touches` vector, so adding or erasing a touch invalidates it.
Touch* InputSystem::FindTouch(int finger) {
  for (auto& t : touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

void InputSystem::BeginTouch(int finger, Vector2 position) {
  float now = Time::UnscaledTime();
  Touch t;
  t.fingerId = finger;
  t.position = position;
  t.deltaTime = frameDelta_;
  t.phase = TouchPhase::Began;
  // A negative time means no touch has ended yet. If the last touch ended at 2.0 s with count 1, a
  // press at 2.25 s and 30 pixels away gets count 2, while one at 2.4 s starts again at 1. The
  // finger is not compared.
  bool again = lastTapTime_ >= 0.0f && now - lastTapTime_ <= kMultiTapSeconds &&
               glm::length(position - lastTapPosition_) <= kMultiTapPixels;
  t.tapCount = again ? lastTapCount_ + 1 : 1;
  touches.push_back(t);
}

// Applies one pointer event to the finger's touch and, for finger 0, to the left mouse button as
// well. Returns false, before changing anything, when the finger already began or ended this
// frame; the event then stays queued so that the game sees each phase in a frame of its own.
bool InputSystem::ApplyPointer(EventKind kind, int finger, Vector2 position) {
  Touch* t = FindTouch(finger);
  switch (kind) {
    case EventKind::PointerDown:
      if (changedThisFrame_.count(finger)) return false;
      if (finger == 0) {
        mousePosition = position;
        if (!mouseHeld[0]) mouseDown[0] = true;
        mouseHeld[0] = true;
      }
      // A second touch with the same finger id would be hidden behind the first, since FindTouch
      // returns the first match.
      if (t) return ApplyPointer(EventKind::PointerMove, finger, position);  // already down: a move
      BeginTouch(finger, position);
      changedThisFrame_.insert(finger);
      return true;
    case EventKind::PointerMove:
      if (finger == 0) mousePosition = position;
      // An ended touch stays listed for the rest of its frame but no longer moves.
      if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled && position != t->position) {
        // Several moves in one frame add up: from x 100 to 110 and then to 125 gives a delta of
        // 25.
        t->deltaPosition += position - t->position;
        t->position = position;
        // A touch that began this frame stays Began even if it also moves, so the game doesn't
        // miss the press.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      }
      return true;
    case EventKind::PointerUp:
    case EventKind::PointerCancel:
      if (changedThisFrame_.count(finger)) return false;
      if (finger == 0) {
        // A cancel is queued without a position, so neither the mouse nor the touch may take one
        // from it.
        if (kind == EventKind::PointerUp) mousePosition = position;
        if (mouseHeld[0]) mouseUp[0] = true;
        mouseHeld[0] = false;
      }
      if (!t) return true;
      if (kind == EventKind::PointerUp) {
        t->deltaPosition += position - t->position;
        t->position = position;
      }
      t->phase = kind == EventKind::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
      // Taps are timed from release to next press, so the record is written when a touch ends.
      // BeginTouch reads it for the next press.
      lastTapTime_ = Time::UnscaledTime();
      lastTapPosition_ = t->position;
      lastTapCount_ = t->tapCount;
      changedThisFrame_.insert(finger);
      return true;
    default:
      return true;
  }
}

// Returns true when the event is used up, including when it is ignored, and false when it must
// stay at the head of the queue. A waiting event also holds back everything queued behind it,
// which preserves the order.
bool InputSystem::Apply(const Event& e) {
  switch (e.kind) {
    case EventKind::PointerDown:
    case EventKind::PointerMove:
    case EventKind::PointerUp:
    case EventKind::PointerCancel:
      return ApplyPointer(e.kind, e.id, e.position);
    case EventKind::MouseMove:
      mousePosition = e.position;
      return true;
    case EventKind::MouseButton: {
      if (e.id == 0)
        return ApplyPointer(e.down ? EventKind::PointerDown : EventKind::PointerUp, 0, mousePosition);
      // Other button numbers are consumed without effect; waiting on them would block the queue.
      if (e.id < 0 || e.id >= kMouseButtons) return true;
      size_t b = size_t(e.id);
      // The opposite edge was already reported this frame. For a press and release queued
      // together, the press shows in this frame and the release in the next.
      if (e.down ? mouseUp[b] : mouseDown[b]) return false;  // a click between two frames spans both
      if (e.down && !mouseHeld[b]) mouseDown[b] = true;
      if (!e.down && mouseHeld[b]) mouseUp[b] = true;
      mouseHeld[b] = e.down;
      return true;
    }
    case EventKind::Key: {
      KeyCode k = KeyCode(e.id);
      if (!ValidKey(k)) return true;
      size_t i = size_t(k);
      // Unlike buttons, keys never wait: a press and release in the same frame set both keyDown
      // and keyUp and leave keyHeld false. The held check keeps a repeated press from counting as
      // a new one.
      if (e.down && !keyHeld[i]) keyDown[i] = true;
      if (!e.down && keyHeld[i]) keyUp[i] = true;
      keyHeld[i] = e.down;
      return true;
    }
    case EventKind::Text:
      inputString += e.text;
      return true;
  }
  return true;
}

void InputSystem::BeginFrame() {
  // Stored first because BeginTouch stamps it on touches created while the queue is applied below.
  frameDelta_ = Time::UnscaledDeltaTime();
  // Touches that ended were kept for one whole frame so the game could read their final phase;
  // they go now.
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const Touch& t) {
                                 return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                               }),
                touches.end());
  for (auto& t : touches) {
    // Survivors count as Stationary until a move applied below makes them Moved.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0.0f);
    t.deltaTime = frameDelta_;
  }
  mouseDown.fill(false);
  mouseUp.fill(false);
  keyDown.fill(false);
  keyUp.fill(false);
  inputString.clear();
  // Has to be emptied before the queue is applied, or the event that waited last frame would be
  // refused again and block the queue for good.
  changedThisFrame_.clear();
  while (!queue_.empty() && Apply(queue_.front())) queue_.pop_front();
}

// Raw reads give the target from the keys held now; otherwise the value eases towards that target.
// An unknown name warns once and reads as 0.
float InputSystem::Axis(std::string_view name, bool raw) {
  AxisState* axis = nullptr;
  float target = 0.0f;
  auto held = [this](KeyCode k) { return keyHeld[size_t(k)] ? 1.0f : 0.0f; };
  if (name == "Horizontal") {
    axis = &horizontal_;
    // Opposite keys cancel out, and the clamp keeps RightArrow and D together at 1 rather than 2.
    target =
        std::clamp(held(KeyCode::RightArrow) + held(KeyCode::D) - held(KeyCode::LeftArrow) - held(KeyCode::A),
                   -1.0f, 1.0f);
  } else if (name == "Vertical") {
    axis = &vertical_;
    target = std::clamp(
        held(KeyCode::UpArrow) + held(KeyCode::W) - held(KeyCode::DownArrow) - held(KeyCode::S), -1.0f, 1.0f);
  } else {
    WarnOnce("no axis named '" + std::string(name) + "'");
    return 0.0f;
  }
  // Returning here means a raw read doesn't use up the frame's single easing step.
  if (raw) return target;
  // The easing advances once per frame, on the frame's first read.
  if (axis->frame != Time::FrameCount()) {
    axis->frame = Time::FrameCount();
    float step = Time::UnscaledDeltaTime();
    // Reversing direction restarts from rest: at 0.6 with the left key now held, the value drops
    // to 0 and eases to the negative side in the same step.
    if (target != 0.0f && axis->value != 0.0f && (target > 0.0f) != (axis->value > 0.0f)) axis->value = 0.0f;
    // At 3 units per second, a frame of 0.02 s moves the value by 0.06, and going from 0 to 1
    // takes a third of a second.
    axis->value =
        Mathf::MoveTowards(axis->value, target, (target != 0.0f ? kAxisSensitivity : kAxisGravity) * step);
  }
  return axis->value;
}

void InputSystem::ResetAxes() {
  // The frame stamps are left alone, so an axis already read this frame stays 0 until the next
  // one.
  horizontal_.value = vertical_.value = 0.0f;
}

// ---------------------------------------------------------------- feeding

namespace input {

void PointerDown(int finger, Vector2 p) {
  InputSystem::Get().Queue({InputSystem::EventKind::PointerDown, finger, p});
}
void PointerMove(int finger, Vector2 p) {
  InputSystem::Get().Queue({InputSystem::EventKind::PointerMove, finger, p});
}
void PointerUp(int finger, Vector2 p) {
  InputSystem::Get().Queue({InputSystem::EventKind::PointerUp, finger, p});
}
void PointerCancel(int finger) {
  InputSystem::Get().Queue({InputSystem::EventKind::PointerCancel, finger});
}
void MouseMove(Vector2 p) {
  InputSystem::Get().Queue({InputSystem::EventKind::MouseMove, 0, p});
}
void MouseButton(int button, bool down) {
  InputSystem::Get().Queue({InputSystem::EventKind::MouseButton, button, Vector2(0.0f), down});
}
void Key(KeyCode key, bool down) {
  InputSystem::Get().Queue({InputSystem::EventKind::Key, int(key), Vector2(0.0f), down});
}
void TypeText(std::string utf8) {
  if (!utf8.empty())
    InputSystem::Get().Queue({InputSystem::EventKind::Text, 0, Vector2(0.0f), false, std::move(utf8)});
}

void SetScreenSize(int width, int height) {
  // Each side is kept at 1 or more, even for a window reported as 0 by 0.
  InputSystem::Get().screenSize = {std::max(width, 1), std::max(height, 1)};
}
Vector2Int ScreenSize() {
  return InputSystem::Get().screenSize;
}

}  // namespace input

// ---------------------------------------------------------------- reading

namespace Input {

int TouchCount() {
  return int(InputSystem::Get().touches.size());
}

Touch GetTouch(int index) {
  InputSystem& s = InputSystem::Get();
  if (index < 0 || index >= int(s.touches.size())) {
    s.WarnOnce("GetTouch(" + std::to_string(index) + ") is out of range");
    return {};
  }
  return s.touches[size_t(index)];
}

// Refers to the live list, which the next BeginFrame changes; copy it to keep a frame's touches.
const std::vector<Touch>& Touches() {
  return InputSystem::Get().touches;
}

Vector3 MousePosition() {
  return Vector3(InputSystem::Get().mousePosition, 0.0f);
}

namespace {
// An out-of-range button simply reads as not pressed, without a warning.
bool Button(const std::array<bool, InputSystem::kMouseButtons>& a, int button) {
  return button >= 0 && button < InputSystem::kMouseButtons && a[size_t(button)];
}
bool KeyIn(const std::array<bool, size_t(KeyCode::Count)>& a, KeyCode k) {
  return ValidKey(k) && a[size_t(k)];
}
bool AnyOf(const std::array<bool, size_t(KeyCode::Count)>& a) {
  return std::find(a.begin(), a.end(), true) != a.end();
}
}  // namespace

bool GetMouseButton(int button) {
  return Button(InputSystem::Get().mouseHeld, button);
}
bool GetMouseButtonDown(int button) {
  return Button(InputSystem::Get().mouseDown, button);
}
bool GetMouseButtonUp(int button) {
  return Button(InputSystem::Get().mouseUp, button);
}

bool GetKey(KeyCode key) {
  return KeyIn(InputSystem::Get().keyHeld, key);
}
bool GetKeyDown(KeyCode key) {
  return KeyIn(InputSystem::Get().keyDown, key);
}
bool GetKeyUp(KeyCode key) {
  return KeyIn(InputSystem::Get().keyUp, key);
}

bool AnyKey() {
  InputSystem& s = InputSystem::Get();
  return AnyOf(s.keyHeld) || std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}
bool AnyKeyDown() {
  InputSystem& s = InputSystem::Get();
  return AnyOf(s.keyDown) || std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

float GetAxis(std::string_view axis) {
  return InputSystem::Get().Axis(axis, false);
}
float GetAxisRaw(std::string_view axis) {
  return InputSystem::Get().Axis(axis, true);
}
void ResetInputAxes() {
  InputSystem::Get().ResetAxes();
}

void StartTextInput() {
  // The flag is kept apart from SDL, so TextInputActive also answers in a run without SDL video.
  InputSystem::Get().textInputActive = true;
  input::SetSdlTextInput(true);
}
void StopTextInput() {
  InputSystem::Get().textInputActive = false;
  input::SetSdlTextInput(false);
}
bool TextInputActive() {
  return InputSystem::Get().textInputActive;
}
const std::string& InputString() {
  return InputSystem::Get().inputString;
}

}  // namespace Input
}  // namespace engine
