#pragma once
// Smooth edges for render/ only: the cameras draw into a texture, and this pass draws it over the
// screen with every stair-stepped edge blended along its direction ("EdgeSmooth" in
// ShaderSources.cpp), before the UI goes on top (text stays crisp). It stands where multisampling
// would: on the software rasterizer a multisampled frame costs as much again as the frame, this
// one full-screen pass a fraction of it. ROPE_EDGE_SMOOTH=0 in the environment switches it off,
// to compare.

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/GlHandle.h"

namespace engine::render_detail {

class GpuCache;

class EdgeSmoothPass {
 public:
  explicit EdgeSmoothPass(GpuCache& cache);
  void Init();
  bool On() const { return on_; }
  // Sizes `texture` as the frame's colour target: linear filtered, clamped at the edges.
  void Allocate(GLuint texture, Vector2Int size);
  // Draws `texture` (the cameras' frame) into the bound framebuffer, edges smoothed. Not counted
  // as a draw call: the stats count what the scene asks for.
  void Render(GLuint texture, Vector2Int size);

 private:
  GpuCache& cache_;
  bool on_ = true;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
};

}  // namespace engine::render_detail
