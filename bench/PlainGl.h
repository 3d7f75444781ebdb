#pragma once
// A plain OpenGL renderer of a scene as it stands: the scene's mesh renderers that the camera sees,
// chosen once, drawn with the Lit shader, one instanced draw per mesh and colour, matrices
// uploaded every frame, no sorting. What a hand-written instanced renderer does; the benchmarks
// alternate its frames with ours in one process.

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Shader.h"
#include "platform/render/WorldText.h"

namespace bench {

// A plain OpenGL renderer of a fixed scene: what a hand-written instanced renderer does.
class PlainGl {
 public:
  ~PlainGl() {
    for (Group& g : groups_) {
      glDeleteVertexArrays(1, &g.vao);
      GLuint b[3] = {g.vbo, g.ibo, g.instances};
      glDeleteBuffers(3, b);
    }
    glDeleteProgram(program_);
    glDeleteFramebuffers(1, &fbo_);
    GLuint rb[2] = {color_, depth_};
    glDeleteRenderbuffers(2, rb);
  }

  // Takes the scene's mesh renderers and camera as they stand.
  bool Init(engine::Camera& cam, int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    if (!Link(error)) return false;
    viewProj_ = cam.ViewProjection();
    eye_ = cam.GetTransform()->Position();
    std::map<std::pair<const engine::Mesh*, std::array<float, 4>>, size_t> index;
    // The scene stands still: what the camera sees is chosen once, so the peer pays nothing per
    // frame for culling and draws exactly what our renderer draws, particles as the quads they
    // are at this moment.
    // Meshes made here (particle quads, text) stay alive until the end, so that no later mesh takes
    // the address, and with it the group, of an earlier one.
    std::vector<std::shared_ptr<engine::Mesh>> keep;
    for (engine::Renderer* rd : engine::RenderWorld::Get().renderers) {
      if (!rd->IsActiveAndEnabled()) continue;
      const int layer = rd->GetGameObject()->layer;
      std::shared_ptr<engine::Mesh> mesh;
      std::vector<std::shared_ptr<engine::Material>> materials;
      engine::Matrix4x4 model = rd->GetTransform()->LocalToWorldMatrix();
      if (auto* mr = dynamic_cast<engine::MeshRenderer*>(rd)) {
        engine::Mesh* drawn = mr->DrawnMesh();
        if (!drawn || drawn->vertices.empty() || !cam.SeesBounds(mr->GetBounds(), layer)) continue;
        mesh = std::shared_ptr<engine::Mesh>(std::shared_ptr<engine::Mesh>{}, drawn);
        materials = mr->SharedMaterials();
      } else if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(rd)) {
        if (!cam.SeesBounds(sr->GetBounds(), layer)) continue;
        mesh = sr->QuadMesh();
        materials = {sr->DrawMaterial()};
      } else if (auto* wt = dynamic_cast<engine::WorldText*>(rd)) {
        mesh = wt->TextMesh();
        if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(wt->GetBounds(), layer)) continue;
        materials = {wt->DrawMaterial()};
      } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(rd)) {
        if (ps->ParticleCount() == 0) continue;
        if (layer >= 0 && layer < 32 && !(static_cast<unsigned>(cam.cullingMask) & (1u << layer))) continue;
        mesh = std::make_shared<engine::Mesh>();
        ps->BuildBillboards(cam, *mesh);
        materials = {ps->DrawMaterial()};
        model = engine::Matrix4x4(1.0f);
      }
      if (!mesh || materials.empty() || !materials.front()) continue;
      keep.push_back(mesh);
      engine::Vector4 c = materials.front()->GetVector("_BaseColor");
      auto [it, fresh] =
          index.emplace(std::make_pair(mesh.get(), std::array<float, 4>{c.x, c.y, c.z, c.w}), groups_.size());
      if (fresh) groups_.push_back(MakeGroup(*mesh, materials, c));
      Group& g = groups_[it->second];
      glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
      g.data.insert(g.data.end(), &model[0][0], &model[0][0] + 16);
      g.data.insert(g.data.end(), &n[0][0], &n[0][0] + 9);
    }
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return true;
  }

  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, &viewProj_[0][0]);
    for (const Group& g : groups_) {
      glUniform4f(baseColor_, g.color.x, g.color.y, g.color.z, g.color.w);
      glBindBuffer(GL_ARRAY_BUFFER, g.instances);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.data.size() * sizeof(float)), g.data.data(),
                   GL_STREAM_DRAW);
      glBindVertexArray(g.vao);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.data.size() / 25));
    }
    glBindVertexArray(0);
  }

  size_t Draws() const { return groups_.size(); }
  // Triangles one frame draws, to hold against the other renderer's count.
  long Triangles() const {
    long n = 0;
    for (const Group& g : groups_)
      n += static_cast<long>(g.count / 3) * static_cast<long>(g.data.size() / 25);
    return n;
  }

 private:
  struct Group {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei count = 0;
    engine::Vector4 color;
    std::vector<float> data;  // per instance: model (16), normal matrix (9)
  };

  GLuint CompileStage(GLenum kind, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) error = "plain GL: the Lit shader does not compile";
    return s;
  }

  // The Lit shader with the values our renderer would bind for the scene's settings.
  bool Link(std::string& error) {
    const engine::ShaderSource* lit = engine::Shader::Find("Lit");
    GLuint vs = CompileStage(GL_VERTEX_SHADER, lit->vertex, error);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, lit->fragment, error);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok || !error.empty()) {
      if (error.empty()) error = "plain GL: the Lit shader does not link";
      return false;
    }
    glUseProgram(program_);
    const engine::RenderSettingsState& rs = engine::RenderSettings::Get();
    auto set4 = [&](const char* name, engine::Vector4 v) {
      glUniform4f(glGetUniformLocation(program_, name), v.x, v.y, v.z, v.w);
    };
    set4("_LightDirection", engine::Vector4(rs.lightDirection, 0.0f));
    set4("_LightColor", rs.lightColor.ToVector4());
    set4("_AmbientColor", rs.ambientLight.ToVector4());
    set4("_ShadowColor", rs.shadowColor.ToVector4());
    set4("_FogColor", rs.fogColor.ToVector4());
    set4("_FogParams", engine::Vector4(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0.0f));
    glUniform1f(glGetUniformLocation(program_, "_GlobalFog"), 1.0f);
    glUniform3f(glGetUniformLocation(program_, "uCameraPos"), eye_.x, eye_.y, eye_.z);
    baseColor_ = glGetUniformLocation(program_, "_BaseColor");
    return true;
  }

  // Every part of the mesh that has a material, as our renderer draws them (here in one draw).
  Group MakeGroup(const engine::Mesh& m, const std::vector<std::shared_ptr<engine::Material>>& materials,
                  engine::Vector4 color) {
    Group g;
    g.color = color;
    std::vector<float> v;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      engine::Vector3 p = m.vertices[i], n = i < m.normals.size() ? m.normals[i] : engine::Vector3(0, 1, 0);
      engine::Vector2 uv = i < m.uv.size() ? m.uv[i] : engine::Vector2(0.0f);
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, 0, 0, 1, 1, 1, 1});
    }
    std::vector<uint32_t> idx;
    for (int s = 0; s < m.SubMeshCount(); ++s) {
      if (!materials[std::min(static_cast<size_t>(s), materials.size() - 1)]) continue;
      const auto& t = m.GetTriangles(s);
      idx.insert(idx.end(), t.begin(), t.end());
    }
    g.count = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenBuffers(1, &g.instances);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    const int sizes[5] = {3, 3, 2, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 14 * sizeof(float),
                            reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    for (GLuint c = 0; c < 7; ++c) {
      GLint size = c < 4 ? 4 : 3;
      size_t at = c < 4 ? c * 4 : 16 + (c - 4) * 3;
      glEnableVertexAttribArray(5 + c);
      glVertexAttribPointer(5 + c, size, GL_FLOAT, GL_FALSE, 25 * sizeof(float),
                            reinterpret_cast<void*>(at * sizeof(float)));
      glVertexAttribDivisor(5 + c, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g;
  }

  int width_ = 0, height_ = 0;
  GLuint program_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLint baseColor_ = -1;
  engine::Matrix4x4 viewProj_{1.0f};
  engine::Vector3 eye_{0.0f};
  std::vector<Group> groups_;
};

// One frame of ours, then one of the plain program's, each ending on glFinish and timed on its
// own in milliseconds.
inline void TimedPair(PlainGl& plain, std::vector<double>& ours, std::vector<double>& theirs) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  engine::Graphics::RenderFrame();
  glFinish();
  auto t1 = Clock::now();
  plain.Frame();
  glFinish();
  auto t2 = Clock::now();
  ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  theirs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
}

}  // namespace bench
