#pragma once
// The per-runtime input state behind engine::Input, and the calls that feed it. Feeding only
// queues an event; the queue is applied at the start of the next frame (Phase::Input), in order.
// Finger 0 is the left mouse button: pointer calls for finger 0 move the mouse and press its left
// button as well as driving touch 0; other fingers are touches only.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

class Runtime;

namespace input {

void PointerDown(int finger, Vector2 position);
void PointerMove(int finger, Vector2 position);
void PointerUp(int finger, Vector2 position);
void PointerCancel(int finger);
// The mouse alone (no touch): other buttons, and movement without a press.
void MouseMove(Vector2 position);
void MouseButton(int button, bool down);
void Key(KeyCode key, bool down);
// Typed text (UTF-8), as the platform composed it.
void TypeText(std::string utf8);

// The window (or offscreen) size in pixels, for events that arrive top-down or normalized.
void SetScreenSize(int width, int height);
Vector2Int ScreenSize();

}  // namespace input

class InputSystem {
 public:
  static constexpr int kMouseButtons = 3;

  InputSystem();
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem& Get();

  enum class EventKind {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    MouseMove,
    MouseButton,
    Key,
    Text
  };
  struct Event {
    EventKind kind;
    int id = 0;  // finger, mouse button or key
    Vector2 position{0.0f};
    bool down = false;
    std::string text{};  // typed text, for EventKind::Text
  };
  void Queue(const Event& e) { queue_.push_back(e); }

  // Applies the queued events: the start of a frame.
  void BeginFrame();

  std::vector<Touch> touches;
  Vector2 mousePosition{0.0f};
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  std::array<bool, size_t(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
  std::string inputString;  // typed this frame
  bool textInputActive = false;
  Vector2Int screenSize{540, 960};
  std::map<int64_t, int> sdlFingers;  // SDL finger id -> touch id, kept by SdlInput

  float Axis(std::string_view name, bool raw);
  void ResetAxes();
  void WarnOnce(const std::string& message);

 private:
  struct AxisState {
    float value = 0.0f;
    int frame = -1;
  };
  // False when the event has to wait for the next frame (its touch already changed phase).
  bool Apply(const Event& e);
  bool ApplyPointer(EventKind kind, int finger, Vector2 position);
  Touch* FindTouch(int finger);
  void BeginTouch(int finger, Vector2 position);

  Runtime* runtime_;
  int hook_;
  std::deque<Event> queue_;
  std::unordered_set<int> changedThisFrame_;  // fingers that began or ended this frame
  float frameDelta_ = 0.0f;
  float lastTapTime_ = -1.0f;
  Vector2 lastTapPosition_{0.0f};
  int lastTapCount_ = 0;
  AxisState horizontal_, vertical_;
  std::unordered_set<std::string> warned_;
};

}  // namespace engine
