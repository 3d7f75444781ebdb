#pragma once
// The GPU side of the current runtime. Nothing here runs in a plain headless run: without Start
// there is no GL context and no GL call, and the frame only simulates (cameras, rig, particles).
//
//   std::string error;
//   auto window = engine::Window::Open(engine::WindowMode::Offscreen, {540, 960}, "rope-run", error);
//   engine::Graphics::Start(error);      // on the open window's context
//   runtime.RunFrames(30);               // Phase::Render draws every camera, then Draw2D
//   engine::Graphics::ReadPixels()->SaveToPNG("out.png");

#include <memory>
#include <string>

#include "platform/render/RenderWorld.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Camera;

namespace Graphics {
// Starts drawing the current runtime on the open window's GL context (adds the render hook).
// False with `error` set when no window is open or the context lacks what the renderer needs.
bool Start(std::string& error);
// Frees the GL resources of the current runtime and removes the render hook.
void Stop();
bool Active();
// Draws the frame now: every enabled camera by depth, then the screen-space batches.
void RenderFrame();
// With auto-render off (headless screenshot runs) the render phase draws only the frames asked
// for with RequestRender, so frames nobody looks at cost nothing on the software rasterizer.
void SetAutoRender(bool on);
void RequestRender();
// The last drawn frame (the whole target), bottom row first like every Texture2D; null when
// nothing is active.
std::shared_ptr<Texture2D> ReadPixels();
// Shows the frame in the window (offscreen targets ignore it).
void Present();
// Draw calls and triangles of the last frame.
const RenderStats& Stats();
}  // namespace Graphics

}  // namespace engine
