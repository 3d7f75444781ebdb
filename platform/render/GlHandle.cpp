/*
 * Makes and deletes GL object names for the owning handles in the header. The Delete functions are
 * the template arguments of Handle, which calls them from Reset only while ContextAlive holds,
 * that is, while a window is open.
 */
#include "platform/render/GlHandle.h"

#include "platform/render/Window.h"

namespace engine::gl {

bool ContextAlive() {
  return Window::Current() != nullptr;
}

void DeleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void DeleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void DeleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
void DeleteShader(GLuint id) {
  glDeleteShader(id);
}
void DeleteProgram(GLuint id) {
  glDeleteProgram(id);
}
void DeleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
void DeleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}

namespace {
// The glGen calls used here share one signature, a count and a pointer, so a single function
// pointer type fits them.
template <class H>
H Fresh(PFNGLGENBUFFERSPROC gen) {
  GLuint id = 0;
  gen(1, &id);
  return H(id);
}
}  // namespace

Buffer NewBuffer() {
  return Fresh<Buffer>(glGenBuffers);
}
VertexArray NewVertexArray() {
  return Fresh<VertexArray>(glGenVertexArrays);
}
Texture NewTexture() {
  return Fresh<Texture>(glGenTextures);
}
Framebuffer NewFramebuffer() {
  return Fresh<Framebuffer>(glGenFramebuffers);
}
Renderbuffer NewRenderbuffer() {
  return Fresh<Renderbuffer>(glGenRenderbuffers);
}

}  // namespace engine::gl
