// The screen-space batches Draw2D collected this frame, drawn over the cameras in submission
// order with their own clip rectangles.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/render/GraphicsInternal.h"

namespace engine::render_detail {

// Records the vertex layout once in the vertex array, so Render only has to bind that. A vertex is
// eight floats, with position at 0, uv at 2 and colour at 4, fed to attributes 0, 2 and 4.
// glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
// vbo_ must be bound first.
void UiPass::Init() {
  vao_ = gl::NewVertexArray();
  vbo_ = gl::NewBuffer();
  ibo_ = gl::NewBuffer();
  glBindVertexArray(vao_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.Id());
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  // The element buffer binding is stored in the bound vertex array, so this has to come before the
  // unbind. Render relies on it and uploads indices without binding ibo_ itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.Id());
  glBindVertexArray(0);
}

void UiPass::Render(Vector2Int size, RenderStats& stats) {
  const auto& batches = Draw2D::Submitted();
  if (batches.empty()) return;
  glViewport(0, 0, size.x, size.y);
  // Later batches cover earlier ones purely by order, so depth is neither tested nor written.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so that coverage adds up: 0.5 drawn over 1 gives 0.5 + 1 * 0.5 = 1, where
  // GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_.Id());
  std::vector<float> data;
  for (const Draw2DBatch& b : batches) {
    Program& p = cache_.ProgramNamed(b.material == UIMaterial::Text ? "UIText" : "UI");
    glUseProgram(p.handle.Id());
    if (p.screenSize >= 0) glUniform2f(p.screenSize, static_cast<float>(size.x), static_cast<float>(size.y));
    for (const Uniform& u : p.uniforms)
      if (u.type == GL_SAMPLER_2D) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        cache_.TextureOf(b.texture);
        glUniform1i(u.location, u.unit);
      }
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      Rect c = *b.clip;
      // glScissor rejects a negative width or height, so such a size is clamped to an empty clip.
      glScissor(static_cast<GLint>(std::floor(c.XMin())), static_cast<GLint>(std::floor(c.YMin())),
                static_cast<GLsizei>(std::max(0.0f, std::ceil(c.width))),
                static_cast<GLsizei>(std::max(0.0f, std::ceil(c.height))));
    } else {
      // The previous batch may have left its clip on.
      glDisable(GL_SCISSOR_TEST);
    }
    data.clear();
    for (const UIVertex& v : b.vertices)
      data.insert(data.end(),
                  {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.indices.size() / 3);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::render_detail
