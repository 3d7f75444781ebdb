/*
 * Redraws a finished colour texture over the bound framebuffer through the EdgeSmooth program.
 * Init makes the full-screen triangle and must run before Render; Allocate gives the source
 * texture its storage and must run again when the size changes. The caller binds the target
 * framebuffer and sets the viewport.
 */
#include "platform/render/EdgeSmoothPass.h"

#include <cstdlib>
#include <string>

#include "platform/render/GraphicsInternal.h"

namespace engine::render_detail {

EdgeSmoothPass::EdgeSmoothPass(GpuCache& cache) : cache_(cache) {
  const char* v = std::getenv("ROPE_EDGE_SMOOTH");
  on_ = !(v && std::string(v) == "0");
}

void EdgeSmoothPass::Init() {
  MakeScreenTriangle(vao_, vbo_);
}

void EdgeSmoothPass::Allocate(GLuint texture, Vector2Int size) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void EdgeSmoothPass::Render(GLuint texture, Vector2Int size) {
  Program& p = cache_.ProgramNamed("EdgeSmooth");
  glUseProgram(p.handle.Id());
  glUniform1i(glGetUniformLocation(p.handle.Id(), "_MainTex"), 0);
  glUniform2f(glGetUniformLocation(p.handle.Id(), "uTexel"), 1.0f / static_cast<float>(size.x),
              1.0f / static_cast<float>(size.y));
  // The program's sampler may hold a material's block from an earlier frame: it holds none now.
  p.boundBlock = -1;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // These stay off afterwards, so a later pass has to enable what it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(vao_.Id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_detail
