#pragma once
// Owning handles for GL object names, one type per kind: a handle deletes its name when it goes,
// so a cache entry or a pass frees what it made by going out of scope. Move-only; a moved-from
// handle holds 0.
//
//   gl::Buffer vbo = gl::NewBuffer();
//   glBindBuffer(GL_ARRAY_BUFFER, vbo.Id());
//
// The context goes with the window: once no window is open there is nothing left to free, and a
// handle dropped then deletes nothing.

#include <epoxy/gl.h>

#include <utility>

namespace engine::gl {

// Whether a GL context is still there to delete names in.
bool ContextAlive();

template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ && ContextAlive()) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteShader(GLuint id);
void DeleteProgram(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);

using Buffer = Handle<&DeleteBuffer>;
using VertexArray = Handle<&DeleteVertexArray>;
using Texture = Handle<&DeleteTexture>;
using Shader = Handle<&DeleteShader>;
using Program = Handle<&DeleteProgram>;
using Framebuffer = Handle<&DeleteFramebuffer>;
using Renderbuffer = Handle<&DeleteRenderbuffer>;

// Fresh names (shaders and programs come from glCreateShader / glCreateProgram directly).
Buffer NewBuffer();
VertexArray NewVertexArray();
Texture NewTexture();
Framebuffer NewFramebuffer();
Renderbuffer NewRenderbuffer();

}  // namespace engine::gl
