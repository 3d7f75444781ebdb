/*
 * Sets up the drawing target and follows a list of pending screenshots until each is written.
 * OpenDisplay copies the requested shots into the display. Around each frame, PrepareFrame asks
 * for a render where one is needed and WriteDueScreenshots saves and removes what is due. Whatever
 * is left is written after the loop by WriteRemainingScreenshots.
 */
#include "app/Display.h"

#include <algorithm>
#include <iostream>

#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"

namespace app {

namespace {

// The window is opened before graphics start. If graphics fail it is released again, so a failed
// call leaves no window behind.
bool StartGraphics(Display& d, engine::WindowMode mode, const Options& o, std::string& error) {
  d.window = engine::Window::Open(mode, {o.width, o.height}, "rope-run", error);
  if (!d.window) return false;
  if (!engine::Graphics::Start(error)) {
    d.window.reset();
    return false;
  }
  return true;
}

bool Write(const Screenshot& s, std::string& error) {
  auto image = engine::Graphics::ReadPixels();
  if (!image) {
    error = "cannot read the frame for " + s.file;
    return false;
  }
  if (!image->SaveToPNG(s.file)) {
    error = "cannot write the screenshot " + s.file;
    return false;
  }
  return true;
}

}  // namespace

bool OpenDisplay(const Options& o, Display& d, std::string& error) {
  engine::Draw2D::SetScreenSize({o.width, o.height});
  d.pending = o.screenshots;
  d.headless = o.headless;
  if (!o.headless) {
    if (StartGraphics(d, engine::WindowMode::Window, o, error)) return true;
    error = "cannot open the game window: " + error;
    return false;
  }
  // Headless with no screenshots succeeds here without a window or graphics, so later code has to
  // cope with a null window.
  if (d.pending.empty()) return true;
  if (!StartGraphics(d, engine::WindowMode::Offscreen, o, error)) {
    error = "--screenshot needs offscreen rendering: " + error;
    return false;
  }
  // From here a headless frame is drawn only when PrepareFrame requests it.
  engine::Graphics::SetAutoRender(false);
  return true;
}

void PrepareFrame(Display& d, int frame) {
  for (const Screenshot& s : d.pending)
    if (s.frame == frame) engine::Graphics::RequestRender();
}

bool WriteDueScreenshots(Display& d, int frame, std::string& error) {
  for (auto it = d.pending.begin(); it != d.pending.end();) {
    if (it->frame == frame) {
      if (!Write(*it, error)) return false;
      // erase returns the next element, so the loop must not also advance. Several shots due at
      // the same frame are all written in one call.
      it = d.pending.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

bool WriteRemainingScreenshots(Display& d, int lastFrame, std::string& error) {
  if (d.pending.empty() || !engine::Graphics::Active()) return true;
  // Drawn after the last frame ran: the same scene the last frame showed.
  engine::Graphics::RenderFrame();
  for (const Screenshot& s : d.pending) {
    // A shot left at -1 wants the last frame and passes silently; a shot for frame 500 in a run of
    // 300 gets the warning and is still written.
    if (s.frame > lastFrame)
      std::cerr << "rope-run: the run ended at frame " << lastFrame << " before frame " << s.frame << "; "
                << s.file << " shows the last frame\n";
    if (!Write(s, error)) return false;
  }
  d.pending.clear();
  return true;
}

int LastScreenshotFrame(const Display& d) {
  int last = 0;
  for (const Screenshot& s : d.pending) {
    // One open-ended shot decides the result: frames 30 and 120 give 120, but adding a shot at -1
    // gives -1. An empty list gives 0, and RunHeadless takes only a positive result as a frame
    // limit.
    if (s.frame < 0) return -1;
    last = std::max(last, s.frame);
  }
  return last;
}

}  // namespace app
