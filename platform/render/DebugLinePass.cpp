/*
 * Builds a small shader program once in Init, then in Render uploads the current frame's
 * DebugLines vertices and draws them through one camera. Init must succeed first, with a GL
 * context current. The vertex array ties the buffer to the DebugLines::Vertex layout, so a change
 * to that struct needs the attribute setup here to change too.
 */
#include "platform/render/DebugLinePass.h"

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"

namespace engine::render_detail {

namespace {

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
precision highp float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

gl::Shader CompileStage(GLenum stage, const char* source, std::string& error) {
  gl::Shader s(glCreateShader(stage));
  glShaderSource(s.Id(), 1, &source, nullptr);
  glCompileShader(s.Id());
  GLint ok = 0;
  glGetShaderiv(s.Id(), GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[1024];
  glGetShaderInfoLog(s.Id(), sizeof(log), nullptr, log);
  error = std::string("debug lines shader: ") + log;
  // The empty handle tells Init to stop; the failed shader is deleted as s goes out of scope.
  return gl::Shader();
}

}  // namespace

bool DebugLinePass::Init(std::string& error) {
  gl::Shader vs = CompileStage(GL_VERTEX_SHADER, kLineVertex, error);
  if (!vs) return false;
  gl::Shader fs = CompileStage(GL_FRAGMENT_SHADER, kLineFragment, error);
  if (!fs) return false;
  program_ = gl::Program(glCreateProgram());
  glAttachShader(program_.Id(), vs.Id());
  glAttachShader(program_.Id(), fs.Id());
  glLinkProgram(program_.Id());
  GLint ok = 0;
  glGetProgramiv(program_.Id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "debug lines shader: link failed";
    return false;
  }
  viewProj_ = glGetUniformLocation(program_.Id(), "uViewProj");
  vao_ = gl::NewVertexArray();
  vbo_ = gl::NewBuffer();
  glBindVertexArray(vao_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.Id());
  const GLsizei stride = sizeof(DebugLines::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  // Colour starts right after the position, so its offset is the size of that member. Each pointer
  // call also records the buffer bound at that moment, which is why vbo_ is bound before.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(Vector3)));
  glBindVertexArray(0);
  return true;
}

void DebugLinePass::Render(const Camera& cam, RenderStats& stats) {
  const std::vector<DebugLines::Vertex>& lines = DebugLines::Current();
  if (lines.empty() || !program_) return;
  glDisable(GL_DEPTH_TEST);
  glUseProgram(program_.Id());
  Matrix4x4 viewProj = cam.ViewProjection();
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glBindVertexArray(vao_.Id());
  // Binding the vertex array does not bring back the GL_ARRAY_BUFFER binding, and glBufferData
  // writes to whatever is bound there.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.Id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(DebugLines::Vertex)),
               lines.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
  glBindVertexArray(0);
  // Back on for what draws next, such as the following camera's scene.
  glEnable(GL_DEPTH_TEST);
  ++stats.drawCalls;
}

}  // namespace engine::render_detail
