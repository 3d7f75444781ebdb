// The OpenGL renderer: an offscreen target every camera draws into (blitted to the window when
// there is one), the scene pass for each camera and the screen-space pass on top. The GPU caches
// and the passes live in GraphicsResources.cpp, GraphicsScene.cpp and GraphicsUI.cpp.

#include "platform/render/Graphics.h"

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLinePass.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Draw2D.h"
#include "platform/render/EdgeSmoothPass.h"
#include "platform/render/GraphicsInternal.h"
#include "platform/render/Window.h"

namespace engine {

namespace {

using render_detail::GpuCache;
using render_detail::ScenePass;
using render_detail::UiPass;

class Device {
 public:
  bool Init(std::string& error) {
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 is needed, the driver gives " + std::to_string(epoxy_gl_version());
      return false;
    }
    if (!cache_.Init(error)) return false;
    ui_.Init();
    scene_.Init();
    smooth_.Init();
    return lines_.Init(error);
  }

  void Render() {
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    size_ = Draw2D::ScreenSize();
    EnsureTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.Id());
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*> cameras = RenderWorld::Get().cameras;
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
      if (c->IsActiveAndEnabled()) {
        scene_.Render(*c, stats_);
        lines_.Render(*c, stats_);
      }
    Smooth();
    ui_.Render(size_, stats_);
    ++stats_.framesDrawn;
    cache_.CollectMeshes();
  }

  std::shared_ptr<Texture2D> ReadPixels() {
    if (!fbo_) return nullptr;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Shown());
    std::vector<Color32> px(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows start at the bottom, as Texture2D's do.
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto tex = std::make_shared<Texture2D>(size_.x, size_.y);
    tex->SetPixels32(std::move(px));
    return tex;
  }

  void Present(Window& w) {
    if (!fbo_ || w.Mode() != WindowMode::Window) return;
    Vector2Int d = w.DrawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Shown());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, d.x, d.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    w.SwapBuffers();
  }

  RenderStats stats_;

 private:
  void EnsureTarget() {
    if (fbo_ && targetSize_ == size_) return;
    if (!fbo_) {
      fbo_ = gl::NewFramebuffer();
      depthRb_ = gl::NewRenderbuffer();
      if (smooth_.On()) {
        sceneTex_ = gl::NewTexture();
        outFbo_ = gl::NewFramebuffer();
      }
      colorRb_ = gl::NewRenderbuffer();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_.Id());
    if (smooth_.On()) {
      // The cameras draw into a texture the smoothing pass reads; it and the UI draw into the
      // plain colour buffer that screenshots and the window read.
      smooth_.Allocate(sceneTex_.Id(), size_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_.Id(), 0);
      glBindFramebuffer(GL_FRAMEBUFFER, outFbo_.Id());
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_.Id());
    targetSize_ = size_;
  }

  // The cameras' frame, edges smoothed, into the shown target (nothing to do with smoothing off).
  void Smooth() {
    if (!outFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_.Id());
    glViewport(0, 0, size_.x, size_.y);
    smooth_.Render(sceneTex_.Id(), size_);
  }

  // The target holding the finished frame.
  GLuint Shown() const { return outFbo_ ? outFbo_.Id() : fbo_.Id(); }

  GpuCache cache_;
  ScenePass scene_{cache_};
  UiPass ui_{cache_};
  render_detail::DebugLinePass lines_;
  render_detail::EdgeSmoothPass smooth_{cache_};
  gl::Framebuffer fbo_, outFbo_;
  gl::Renderbuffer colorRb_, depthRb_;
  gl::Texture sceneTex_;
  Vector2Int size_{1, 1}, targetSize_{0, 0};
};

struct GraphicsState {
  std::unique_ptr<Device> device;
  int hook = 0;
  bool autoRender = true;
  bool requested = false;
};

// The software rasterizer writes every frame's vertex outputs into scratch memory it frees at the
// end of the frame. With glibc's defaults that memory goes back to the kernel each time (heap trim,
// or its own mapping when large), and the next frame page-faults it in again: about a third of a
// frame. Keeping freed memory at the top of the heap and serving large blocks from the heap makes
// the scratch stay mapped. Process-wide and idempotent; the cost is up to the pad of unused
// memory held.
void KeepDriverScratchMapped() {
#if defined(__GLIBC__)
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)done;
#endif
}

GraphicsState* State() {
  return Runtime::Current() ? &Runtime::Current()->Service<GraphicsState>() : nullptr;
}

}  // namespace

bool Graphics::Start(std::string& error) {
  GraphicsState* s = State();
  if (!s) {
    error = "no runtime";
    return false;
  }
  if (s->device) return true;
  if (!Window::Current()) {
    error = "no window or offscreen context is open";
    return false;
  }
  KeepDriverScratchMapped();
  auto device = std::make_unique<Device>();
  if (!device->Init(error)) return false;
  s->device = std::move(device);
  s->hook = Runtime::Get().AddHook(
      Phase::Render,
      [s] {
        if (!s->autoRender && !s->requested) return;
        s->requested = false;
        RenderFrame();
      },
      1000);
  return true;
}

void Graphics::Stop() {
  GraphicsState* s = State();
  if (!s) return;
  if (s->hook) Runtime::Get().RemoveHook(s->hook);
  s->hook = 0;
  s->device.reset();
}

void Graphics::SetAutoRender(bool on) {
  if (GraphicsState* s = State()) s->autoRender = on;
}

void Graphics::RequestRender() {
  if (GraphicsState* s = State()) s->requested = true;
}

bool Graphics::Active() {
  GraphicsState* s = State();
  return s && s->device;
}

void Graphics::RenderFrame() {
  GraphicsState* s = State();
  if (!s || !s->device || !Window::Current()) return;
  DebugOverlay::Submit(s->device->stats_);
  s->device->Render();
  RenderWorld::Get().stats = s->device->stats_;
}

std::shared_ptr<Texture2D> Graphics::ReadPixels() {
  GraphicsState* s = State();
  if (!s || !s->device || !Window::Current()) return nullptr;
  return s->device->ReadPixels();
}

void Graphics::Present() {
  GraphicsState* s = State();
  if (s && s->device && Window::Current()) s->device->Present(*Window::Current());
}

const RenderStats& Graphics::Stats() {
  return RenderWorld::Get().stats;
}

}  // namespace engine
