/*
 * Translates SDL events into the engine's queued input calls. HandleSdlEvent filters out repeats
 * and synthetic duplicates, maps keys, buttons and fingers to the engine's numbering, and flips
 * coordinates to a bottom-left origin using the current screen size. The finger map lives in the
 * InputSystem, so it belongs to the runtime. Size changes are forwarded too, and later conversions
 * depend on them.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/input/InputSystem.h"

namespace engine::input {

namespace {

KeyCode FromSdl(SDL_Keycode k) {
  // SDL's letter and digit keycodes are their ASCII values, so an offset is enough: SDLK_c is 2
  // past SDLK_a and gives KeyCode::C.
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back button
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, while the engine uses 1 for right and 2 for
// middle, so the value can't just be shifted. Other buttons give -1 and are dropped.
int MouseButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// With a height of 960, a window y of 100 becomes 860.
Vector2 FromWindow(int x, int y) {
  Vector2Int size = ScreenSize();
  return {float(x), float(size.y - y)};
}

// On a 540 by 960 screen, (0.25, 0.25) becomes (135, 720).
Vector2 FromNormalized(float x, float y) {
  Vector2Int size = ScreenSize();
  return {x * float(size.x), (1.0f - y) * float(size.y)};
}

// SDL finger ids are arbitrary 64-bit numbers; the game's touch ids are small and reused.
std::map<int64_t, int>& Fingers() {
  return InputSystem::Get().sdlFingers;
}

// Looks up a finger's touch id, assigning one only if `create` is set. Motion or release of a
// finger whose press was never recorded gives -1, and the caller ignores it.
int FingerFor(SDL_FingerID id, bool create) {
  auto& fingers = Fingers();
  if (auto it = fingers.find(id); it != fingers.end()) return it->second;
  if (!create) return -1;
  // Starts at 1 because the mouse is finger 0. With ids 1 and 2 in use, lifting the first finger
  // frees 1 for the next press.
  int next = 1;
  while (std::any_of(fingers.begin(), fingers.end(), [next](const auto& f) { return f.second == next; }))
    ++next;
  fingers[id] = next;
  return next;
}

}  // namespace

void HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held keys make SDL send further key-down events; only the real press is passed on.
      if (e.key.repeat) return;
      KeyCode k = FromSdl(e.key.keysym.sym);
      if (k != KeyCode::None) Key(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      // A drag with the left button has to move touch 0 too, which a plain MouseMove would not do.
      if (e.motion.state & SDL_BUTTON_LMASK)
        PointerMove(0, FromWindow(e.motion.x, e.motion.y));
      else
        MouseMove(FromWindow(e.motion.x, e.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int b = MouseButtonIndex(e.button.button);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = FromWindow(e.button.x, e.button.y);
      if (b == 0) {
        down ? PointerDown(0, p) : PointerUp(0, p);
      } else if (b > 0) {
        // The button event carries no position, so the move is queued first and the press is seen
        // at the right place.
        MouseMove(p);
        MouseButton(b, down);
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int finger = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0) return;
      Vector2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) PointerDown(finger, p);
      if (e.type == SDL_FINGERMOTION) PointerMove(finger, p);
      if (e.type == SDL_FINGERUP) {
        PointerUp(finger, p);
        // The id is free at once, though the release is only queued. If a new finger takes it
        // before the next frame, its press waits there until the old touch has ended and been
        // removed.
        Fingers().erase(e.tfinger.fingerId);
      }
      return;
    }
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
      return;
    default:
      return;
  }
}

void SetSdlTextInput(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace engine::input
