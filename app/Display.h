#pragma once
// What rope-run draws to: a window, an offscreen context for headless screenshots, or nothing
// (a plain headless run has no GL at all). Also writes the screenshots the flags ask for.

#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/render/Window.h"

namespace app {

struct Display {
  std::unique_ptr<engine::Window> window;
  bool headless = true;
  // Screenshots not yet written (in flag order).
  std::vector<Screenshot> pending;
};

// Opens what the options ask for. False (with `error`) when the window, or the offscreen context a
// headless screenshot needs, cannot be made.
bool OpenDisplay(const Options& o, Display& out, std::string& error);

// Before frame number `frame` (1-based) runs: asks the renderer to draw it when a screenshot
// wants it (headless runs draw no other frame).
void PrepareFrame(Display& d, int frame);
// After frame number `frame` ran: writes the screenshots due at it. False when one fails.
bool WriteDueScreenshots(Display& d, int frame, std::string& error);
// At the end of the run: the screenshots of "the last frame" and those whose frame never came.
bool WriteRemainingScreenshots(Display& d, int lastFrame, std::string& error);
// The frame after which nothing is left to capture, or -1 when a screenshot waits for the end.
int LastScreenshotFrame(const Display& d);

}  // namespace app
