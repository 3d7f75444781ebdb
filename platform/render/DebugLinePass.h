#pragma once
// The GL side of DebugLines, for render/ only: after a camera's scene pass it draws the frame's
// debug lines through that camera, over the scene (no depth test), one draw call.

#include <epoxy/gl.h>

#include "platform/render/GlHandle.h"
#include "platform/render/RenderWorld.h"

namespace engine {

class Camera;

namespace render_detail {

class DebugLinePass {
 public:
  // False with `error` set when the line program does not build.
  bool Init(std::string& error);
  void Render(const Camera& cam, RenderStats& stats);

 private:
  gl::Program program_;
  GLint viewProj_ = -1;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
};

}  // namespace render_detail
}  // namespace engine
