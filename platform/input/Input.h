#pragma once
// What the player does this frame: touches, the mouse, keys and the two movement axes.
//
//   for (int i = 0; i < engine::Input::TouchCount(); ++i) {
//     engine::Touch t = engine::Input::GetTouch(i);
//     if (t.phase == engine::TouchPhase::Moved) Steer(t.deltaPosition.x);
//   }
//   if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
//
// The state changes once a frame, at its start (Phase::Input), from the events that arrived since:
// SDL events (HandleSdlEvent in SdlInput.h) and the scripted source (InputScript.h). Positions are
// screen pixels, origin bottom-left, y up. The left mouse button is also touch 0, so the game reads
// one touch list on desktop and on touch screens alike. A touch that goes down and up between two
// frames is still seen: it begins in one frame and ends in the next.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};  // since the previous frame
  float deltaTime = 0.0f;       // seconds since the previous frame
  int tapCount = 1;             // quick taps in a row at about the same place
  TouchPhase phase = TouchPhase::Began;
};

namespace Input {

int TouchCount();
// Touch `index` of this frame (0..touchCount-1); an index out of range is logged and gives a
// default touch.
Touch GetTouch(int index);
const std::vector<Touch>& Touches();

Vector3 MousePosition();
// Buttons: 0 left, 1 right, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool AnyKey();
bool AnyKeyDown();

// "Horizontal" (left/right arrows, A/D) and "Vertical" (up/down arrows, W/S). GetAxis eases towards
// the keys held (3 units a second, snapping through 0 on a reversal); GetAxisRaw is -1, 0 or 1.
// An unknown axis is logged once and reads 0.
float GetAxis(std::string_view axis);
float GetAxisRaw(std::string_view axis);
void ResetInputAxes();

// Text entry. Between StartTextInput and StopTextInput the platform turns key presses into text
// (keyboard layout, dead keys, an on-screen keyboard where there is one); inputString is the UTF-8
// text typed since the previous frame. Editing keys (Backspace, arrows, Return) stay keys.
void StartTextInput();
void StopTextInput();
bool TextInputActive();
const std::string& InputString();

}  // namespace Input
}  // namespace engine
