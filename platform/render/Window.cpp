#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Draw2D.h"

// Mesa's GL drivers and SDL's GL loader keep a few allocations for the life of the process; these
// are theirs, not ours. (They can be matched only while the driver stays loaded: see Open.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROPE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ROPE_ASAN)
// This clang's leak checker can crash at exit reading the dynamic thread-local blocks of the GL
// driver's libraries, so thread-local storage is not scanned. The loader's own bookkeeping for
// those libraries is then only reachable through it, hence the two loader entries.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:swrast_dri.so\nleak:libLLVM\n"
         "leak:libSDL2\nleak:libdbus\nleak:add_to_global_resize\nleak:_dl_map_object_deps\n";
}
#endif

namespace engine {

namespace {

Window* gCurrent = nullptr;

struct Listeners {
  int next = 1;
  std::vector<std::pair<int, Window::EventListener>> list;
};

Listeners& TheListeners() {
  static Listeners l;
  return l;
}

}  // namespace

std::unique_ptr<Window> Window::Open(WindowMode mode, Vector2Int size, const std::string& title,
                                     std::string& error) {
  if (gCurrent) {
    error = "a window is already open";
    return nullptr;
  }
  if (mode == WindowMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Loaded once and kept: closing and reopening windows then never unloads the GL driver, and the
  // driver's own allocations stay attributable at exit.
  static bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!glLoaded) {
    error = std::string("cannot load the OpenGL library: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (mode == WindowMode::Window)
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  else
    flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* w =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!w) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, ctx);
  if (mode == WindowMode::Window) SDL_GL_SetSwapInterval(1);
  std::unique_ptr<Window> out(new Window());
  out->mode_ = mode;
  out->window_ = w;
  out->context_ = ctx;
  gCurrent = out.get();
  Draw2D::SetScreenSize(mode == WindowMode::Window ? out->DrawableSize() : size);
  return out;
}

Window::~Window() {
  if (gCurrent == this) gCurrent = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2Int Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) closeRequested_ = true;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) DebugOverlay::Toggle();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        mode_ == WindowMode::Window)
      Draw2D::SetScreenSize(DrawableSize());
    Dispatch(e);
  }
  return !closeRequested_;
}

void Window::SwapBuffers() {
  if (mode_ == WindowMode::Window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

Window* Window::Current() {
  return gCurrent;
}

bool Window::DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen") return false;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

int Window::AddEventListener(EventListener fn) {
  Listeners& l = TheListeners();
  int id = l.next++;
  l.list.emplace_back(id, std::move(fn));
  return id;
}

void Window::RemoveEventListener(int id) {
  auto& list = TheListeners().list;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == id) {
      list.erase(it);
      return;
    }
}

void Window::Dispatch(const SDL_Event& e) {
  // A copy, so a listener may add or remove listeners while being called.
  auto list = TheListeners().list;
  for (auto& [id, fn] : list) fn(e);
}

}  // namespace engine
