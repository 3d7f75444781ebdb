#pragma once
// The game's window and GL context (SDL2, OpenGL 3.3 core through libepoxy), or an offscreen
// context when there is no display: SDL's offscreen video driver gives an EGL context with no
// window system. Plain headless runs open neither.
//
// The input module receives every SDL event through AddEventListener; the window itself only
// acts on quit and resize.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"

union SDL_Event;

namespace engine {

enum class WindowMode { Window, Offscreen };

class Window {
 public:
  // Opens the window (or offscreen context) with a GL 3.3 core context and makes it current.
  // Returns null with `error` set when it cannot (no display, no GL driver).
  static std::unique_ptr<Window> Open(WindowMode mode, Vector2Int size, const std::string& title,
                                      std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowMode Mode() const { return mode_; }
  // The drawable size in pixels (larger than the window size on high-DPI screens).
  Vector2Int DrawableSize() const;
  // Pumps SDL events to the listeners; false once the window was asked to close.
  bool PollEvents();
  void SwapBuffers();
  bool CloseRequested() const { return closeRequested_; }

  // The open window, or null.
  static Window* Current();
  // True when a display is reachable (a window could be opened).
  static bool DisplayAvailable();

  using EventListener = std::function<void(const SDL_Event&)>;
  static int AddEventListener(EventListener fn);
  static void RemoveEventListener(int id);
  // Sends an event to every listener (PollEvents does this for each SDL event).
  static void Dispatch(const SDL_Event& e);

 private:
  Window() = default;
  WindowMode mode_ = WindowMode::Window;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool closeRequested_ = false;
};

}  // namespace engine
