// The OpenGL renderer: programs for the built-in shaders, lazily uploaded meshes and textures, an
// offscreen target every camera draws into (blitted to the window when there is one), and the
// screen-space batches on top.

#include "platform/render/Graphics.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

namespace engine {

namespace {

constexpr int kTransparentQueue = 2500;
constexpr GLuint kInstanceModel = 5;   // mat4: 5..8
constexpr GLuint kInstanceNormal = 9;  // mat3: 9..11

struct Uniform {
  GLint location;
  GLenum type;
  int property;  // material property id, or -1 for the renderer's own (uViewProj, ...)
  std::string name;
  int unit;  // texture unit of a sampler
};

struct Program {
  GLuint id = 0;
  const ShaderSource* source = nullptr;
  std::vector<Uniform> uniforms;
  GLint viewProj = -1, cameraPos = -1, inverseViewProj = -1, screenSize = -1;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  std::vector<std::pair<size_t, GLsizei>> submeshes;  // index offset, count
  std::weak_ptr<detail::Life> life;
  int triangles = 0;
};

struct GpuTexture {
  GLuint id = 0;
  ~GpuTexture() {
    // The context goes with the window; after that there is nothing left to free.
    if (id && Window::Current()) glDeleteTextures(1, &id);
  }
};

struct DrawItem {
  GpuMesh* mesh;
  int submesh;
  Material* material;
  Matrix4x4 model;
  int queue;
  float distance;
  int triangles;
};

GLuint Compile(GLenum kind, const std::string& text, const std::string& name, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    error = "shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Values the renderer supplies when neither the material nor the globals have one.
ShaderValue DefaultValue(const std::string& name, GLenum type) {
  static const std::unordered_map<std::string, ShaderValue> defaults = {
      {"_BaseColor", Vector4(1.0f)},
      {"_MeshClip", 1.0f},
      {"_MeshSpline", 1.0f},
      {"_ShinePos", -10.0f},
      {"_MaskAmount", 1.0f},
      {"_OriginBoundsSize", Vector4(1.0f)},
      {"_GlobalFog", 1.0f},
      {"_SkyColor", Vector4(0.35f, 0.6f, 0.95f, 1.0f)},
      {"_HorizonColor", Vector4(0.85f, 0.9f, 1.0f, 1.0f)},
      {"_GroundColor", Vector4(0.45f, 0.45f, 0.5f, 1.0f)},
      {"_VerticalFogEnd", -10.0f}};
  auto it = defaults.find(name);
  if (it != defaults.end()) return it->second;
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) return Vector4(1, 1, 0, 0);
  if (type == GL_FLOAT_VEC4 || type == GL_FLOAT_VEC3) return Vector4(0.0f);
  if (type == GL_INT) return 0;
  return 0.0f;
}

class Device {
 public:
  bool Init(std::string& error) {
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 is needed, the driver gives " + std::to_string(epoxy_gl_version());
      return false;
    }
    for (const auto& src : Shader::BuiltIns()) {
      Program p;
      if (!Link(src, p, error)) return false;
      programs_.emplace(src.name, std::move(p));
    }
    glGenBuffers(1, &instanceBuffer_);
    white_ = std::make_shared<Texture2D>(1, 1);
    white_->name = "white";
    InitUI();
    InitSky();
    return true;
  }

  ~Device() {
    if (!Window::Current()) return;
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [name, p] : programs_) glDeleteProgram(p.id);
    GLuint buffers[] = {instanceBuffer_, uiVbo_, uiIbo_, skyVbo_};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {uiVao_, skyVao_};
    glDeleteVertexArrays(2, vaos);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    GLuint rbs[] = {colorRb_, depthRb_};
    glDeleteRenderbuffers(2, rbs);
  }

  void Render() {
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    size_ = Draw2D::ScreenSize();
    EnsureTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*> cameras = RenderWorld::Get().cameras;
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
      if (c->isActiveAndEnabled()) RenderCamera(*c);
    RenderUI();
    ++stats_.framesDrawn;
    CollectMeshes();
  }

  std::shared_ptr<Texture2D> ReadPixels() {
    if (!fbo_) return nullptr;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    std::vector<Color32> px(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows start at the bottom, as Texture2D's do.
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto tex = std::make_shared<Texture2D>(size_.x, size_.y);
    tex->SetPixels32(std::move(px));
    return tex;
  }

  void Present(Window& w) {
    if (!fbo_ || w.mode() != WindowMode::Window) return;
    Vector2Int d = w.drawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, d.x, d.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    w.SwapBuffers();
  }

  RenderStats stats_;

 private:
  bool Link(const ShaderSource& src, Program& p, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, src.name, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src.fragment, src.name, error);
    if (!fs) {
      glDeleteShader(vs);
      return false;
    }
    p.id = glCreateProgram();
    p.source = &src;
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
      error = "shader " + src.name + " (link): " + log;
      return false;
    }
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
      Uniform u{glGetUniformLocation(p.id, name), type, -1, name, -1};
      if (name[0] == '_') u.property = Shader::PropertyToID(name);
      if (type == GL_SAMPLER_2D) u.unit = unit++;
      p.uniforms.push_back(u);
    }
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
    p.inverseViewProj = glGetUniformLocation(p.id, "uInverseViewProj");
    p.screenSize = glGetUniformLocation(p.id, "uScreenSize");
    return true;
  }

  void EnsureTarget() {
    if (fbo_ && targetSize_ == size_) return;
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &colorRb_);
      glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    targetSize_ = size_;
  }

  // ------------------------------------------------------------------ resources

  GLuint TextureOf(const std::shared_ptr<Texture2D>& t) {
    Texture2D* tex = t ? t.get() : white_.get();
    auto* gpu = static_cast<GpuTexture*>(tex->gpu.get());
    if (!gpu) {
      auto made = std::make_shared<GpuTexture>();
      glGenTextures(1, &made->id);
      gpu = made.get();
      tex->gpu = made;
      tex->gpuVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    if (tex->gpuVersion != tex->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->GetPixels32().data());
      if (tex->mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
      tex->gpuVersion = tex->version();
    }
    GLint wrap = tex->wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                 : tex->wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                            : GL_REPEAT;
    GLint mag = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (tex->mipmaps() && tex->filterMode == FilterMode::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    return gpu->id;
  }

  GpuMesh* MeshOf(const Mesh& m) {
    GpuMesh& g = meshes_[m.GetInstanceID()];
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      g.life = m.LifeToken();
      SetupMeshLayout(g);
    }
    if (g.version != m.version()) Upload(m, g);
    return &g;
  }

  void SetupMeshLayout(GpuMesh& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei stride = 14 * sizeof(float);
    const int sizes[5] = {3, 3, 2, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei istride = 25 * sizeof(float);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kInstanceModel + c);
      glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, istride,
                            reinterpret_cast<void*>(c * 4 * sizeof(float)));
      glVertexAttribDivisor(kInstanceModel + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
      glEnableVertexAttribArray(kInstanceNormal + c);
      glVertexAttribPointer(kInstanceNormal + c, 3, GL_FLOAT, GL_FALSE, istride,
                            reinterpret_cast<void*>((16 + c * 3) * sizeof(float)));
      glVertexAttribDivisor(kInstanceNormal + c, 1);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);
  }

  void Upload(const Mesh& m, GpuMesh& g) {
    size_t n = m.vertices.size();
    std::vector<float> data;
    data.reserve(n * 14);
    for (size_t i = 0; i < n; ++i) {
      const Vector3& p = m.vertices[i];
      Vector3 nr = i < m.normals.size() ? m.normals[i] : Vec3::up;
      Vector2 uv0 = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
      Vector2 uv1 = i < m.uv2.size() ? m.uv2[i] : Vector2(0.0f);
      Color c = i < m.colors.size() ? m.colors[i] : Color::white();
      data.insert(data.end(),
                  {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv0.x, uv0.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a});
    }
    std::vector<uint32_t> indices;
    g.submeshes.clear();
    for (int s = 0; s < m.subMeshCount(); ++s) {
      const auto& tris = m.GetTriangles(s);
      size_t start = indices.size();
      for (uint32_t idx : tris)
        if (idx < n) indices.push_back(idx);  // an index past the vertices would read garbage
      indices.resize(start + (indices.size() - start) / 3 * 3);
      g.submeshes.emplace_back(start, static_cast<GLsizei>(indices.size() - start));
    }
    g.triangles = static_cast<int>(indices.size() / 3);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    g.version = m.version();
  }

  void FreeMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    GLuint b[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, b);
  }

  // Meshes whose owner is gone lose their buffers.
  void CollectMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      auto life = it->second.life.lock();
      if (!life || !life->alive) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ------------------------------------------------------------------ drawing

  void RenderCamera(Camera& cam) {
    Rect r = cam.pixelRect();
    GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    const RenderSettingsState& rs = RenderSettings::Get();
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
      Color bg = cam.backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    Matrix4x4 viewProj = cam.ViewProjection();
    SetFrameValues(cam, rs);
    if (cam.clearFlags == CameraClearFlags::Skybox && rs.skybox) DrawSky(*rs.skybox, viewProj);

    std::vector<DrawItem> items;
    Vector3 eye = cam.transform()->Position();
    for (Renderer* rd : RenderWorld::Get().renderers) {
      if (!rd->isActiveAndEnabled()) continue;
      int layer = rd->gameObject()->layer;
      if (auto* mr = dynamic_cast<MeshRenderer*>(rd)) {
        Mesh* mesh = mr->DrawnMesh();
        if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(mr->bounds(), layer)) continue;
        AddItems(items, *MeshOf(*mesh), mr->sharedMaterials(), mr->transform()->LocalToWorldMatrix(),
                 mr->bounds(), eye);
      } else if (auto* sr = dynamic_cast<SpriteRenderer*>(rd)) {
        if (!cam.SeesBounds(sr->bounds(), layer)) continue;
        AddItems(items, *MeshOf(*sr->QuadMesh()), {sr->DrawMaterial()}, sr->transform()->LocalToWorldMatrix(),
                 sr->bounds(), eye);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(rd)) {
        if (ps->particleCount() == 0) continue;
        if (layer >= 0 && layer < 32 && !(static_cast<unsigned>(cam.cullingMask) & (1u << layer))) continue;
        auto& pm = ParticleMesh(ps->GetInstanceID());
        ps->BuildBillboards(cam, *pm);
        AddItems(items, *MeshOf(*pm), {ps->DrawMaterial()}, Matrix4x4(1.0f), ps->bounds(), eye);
      }
    }
    SortItems(items);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // see ARCHITECTURE: front faces run clockwise on screen in our space
    DrawItems(items, viewProj, eye);
  }

  std::shared_ptr<Mesh>& ParticleMesh(int id) {
    auto& m = particleMeshCache_[id];
    if (!m) m = std::make_shared<Mesh>();
    return m;
  }

  void AddItems(std::vector<DrawItem>& items, GpuMesh& mesh,
                const std::vector<std::shared_ptr<Material>>& mats, const Matrix4x4& model,
                const Bounds& bounds, const Vector3& eye) {
    if (mats.empty()) return;
    float dist = Vec3::Distance(bounds.center, eye);
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
      Material* m = mats[std::min(s, mats.size() - 1)].get();
      if (!m || mesh.submeshes[s].second == 0) continue;
      items.push_back(
          {&mesh, static_cast<int>(s), m, model, m->renderQueue, dist, mesh.submeshes[s].second / 3});
    }
  }

  // Opaque: by queue, then batches (same mesh and material) front to back by their nearest
  // member; transparent: by queue, back to front, one by one.
  static void SortItems(std::vector<DrawItem>& items) {
    auto opaqueEnd = std::partition(items.begin(), items.end(),
                                    [](const DrawItem& d) { return d.queue < kTransparentQueue; });
    std::unordered_map<uint64_t, float> nearest;
    auto key = [](const DrawItem& d) {
      return reinterpret_cast<uintptr_t>(d.mesh) * 31u + reinterpret_cast<uintptr_t>(d.material) * 7u +
             static_cast<uint64_t>(d.submesh);
    };
    for (auto it = items.begin(); it != opaqueEnd; ++it) {
      auto [slot, fresh] = nearest.emplace(key(*it), it->distance);
      if (!fresh) slot->second = std::min(slot->second, it->distance);
    }
    std::sort(items.begin(), opaqueEnd, [&](const DrawItem& a, const DrawItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      float na = nearest[key(a)], nb = nearest[key(b)];
      if (na != nb) return na < nb;
      if (key(a) != key(b)) return key(a) < key(b);
      return a.distance < b.distance;
    });
    std::stable_sort(opaqueEnd, items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return a.distance > b.distance;
    });
  }

  void DrawItems(const std::vector<DrawItem>& items, const Matrix4x4& viewProj, const Vector3& eye) {
    std::vector<float> instances;
    size_t i = 0;
    while (i < items.size()) {
      size_t j = i + 1;
      while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material &&
             items[j].submesh == items[i].submesh)
        ++j;
      instances.clear();
      for (size_t k = i; k < j; ++k) {
        const Matrix4x4& m = items[k].model;
        const float* mp = &m[0][0];
        instances.insert(instances.end(), mp, mp + 16);
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        const float* np = &n[0][0];
        instances.insert(instances.end(), np, np + 9);
      }
      const DrawItem& d = items[i];
      Program& p = ProgramOf(*d.material);
      ApplyState(*p.source, *d.material);
      glUseProgram(p.id);
      if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      if (p.cameraPos >= 0) glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
      BindMaterial(p, d.material);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                   instances.data(), GL_STREAM_DRAW);
      glBindVertexArray(d.mesh->vao);
      auto [offset, count] = d.mesh->submeshes[static_cast<size_t>(d.submesh)];
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(offset * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats_.drawCalls;
      stats_.triangles += d.triangles * static_cast<int>(j - i);
      i = j;
    }
    glBindVertexArray(0);
  }

  Program& ProgramOf(const Material& m) {
    auto it = programs_.find(m.shader());
    return it != programs_.end() ? it->second : programs_.at("Lit");
  }

  void ApplyState(const ShaderSource& s, const Material& m) {
    bool transparent = s.transparent || m.renderQueue >= kTransparentQueue;
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, s.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (s.cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }

  void SetFrameValues(const Camera&, const RenderSettingsState& rs) {
    frame_.clear();
    frame_[Shader::PropertyToID("_LightDirection")] = Vector4(rs.lightDirection, 0.0f);
    frame_[Shader::PropertyToID("_LightColor")] = rs.lightColor.ToVector4();
    frame_[Shader::PropertyToID("_AmbientColor")] = rs.ambientLight.ToVector4();
    frame_[Shader::PropertyToID("_ShadowColor")] = rs.shadowColor.ToVector4();
    frame_[Shader::PropertyToID("_FogColor")] = rs.fogColor.ToVector4();
    frame_[Shader::PropertyToID("_FogParams")] =
        Vector4(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0.0f);
  }

  // A property's value: the material's, else the frame's (render settings), else the global one,
  // else the renderer's default.
  ShaderValue ValueFor(const Uniform& u, const Material* m) {
    if (m) {
      auto it = m->properties().find(u.property);
      if (it != m->properties().end()) return it->second;
    }
    if (auto it = frame_.find(u.property); it != frame_.end()) return it->second;
    const auto& globals = Shader::Globals();
    if (auto it = globals.find(u.property); it != globals.end()) return it->second;
    return DefaultValue(u.name, u.type);
  }

  void BindMaterial(const Program& p, const Material* m) {
    for (const Uniform& u : p.uniforms) {
      if (u.property < 0) continue;
      ShaderValue v = ValueFor(u, m);
      switch (u.type) {
        case GL_FLOAT: {
          float f = std::holds_alternative<float>(v) ? std::get<float>(v)
                    : std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v))
                                                     : 0.0f;
          glUniform1f(u.location, f);
          break;
        }
        case GL_INT:
          glUniform1i(u.location, std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
          break;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_VEC3: {
          Vector4 vec = std::holds_alternative<Vector4>(v) ? std::get<Vector4>(v) : Vector4(0.0f);
          if (u.type == GL_FLOAT_VEC4)
            glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
          else
            glUniform3f(u.location, vec.x, vec.y, vec.z);
          break;
        }
        case GL_SAMPLER_2D: {
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
          auto* t = std::get_if<std::shared_ptr<Texture2D>>(&v);
          TextureOf(t ? *t : nullptr);
          glUniform1i(u.location, u.unit);
          break;
        }
        default:
          break;
      }
    }
    glActiveTexture(GL_TEXTURE0);
  }

  void InitSky() {
    // One triangle covering the screen.
    const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
  }

  void DrawSky(const Material& sky, const Matrix4x4& viewProj) {
    Program& p = programs_.at("Skybox");
    glUseProgram(p.id);
    Matrix4x4 inv = glm::inverse(viewProj);
    if (p.inverseViewProj >= 0) glUniformMatrix4fv(p.inverseViewProj, 1, GL_FALSE, &inv[0][0]);
    BindMaterial(p, &sky);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
  }

  void InitUI() {
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBindVertexArray(0);
  }

  void RenderUI() {
    const auto& batches = Draw2D::Submitted();
    if (batches.empty()) return;
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao_);
    std::vector<float> data;
    for (const Draw2DBatch& b : batches) {
      Program& p = programs_.at(b.material == UIMaterial::Text ? "UIText" : "UI");
      glUseProgram(p.id);
      if (p.screenSize >= 0)
        glUniform2f(p.screenSize, static_cast<float>(size_.x), static_cast<float>(size_.y));
      for (const Uniform& u : p.uniforms)
        if (u.type == GL_SAMPLER_2D) {
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
          TextureOf(b.texture);
          glUniform1i(u.location, u.unit);
        }
      if (b.clip) {
        glEnable(GL_SCISSOR_TEST);
        Rect c = *b.clip;
        glScissor(static_cast<GLint>(std::floor(c.xMin())), static_cast<GLint>(std::floor(c.yMin())),
                  static_cast<GLsizei>(std::max(0.0f, std::ceil(c.width))),
                  static_cast<GLsizei>(std::max(0.0f, std::ceil(c.height))));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      data.clear();
      for (const UIVertex& v : b.vertices)
        data.insert(data.end(),
                    {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
      glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                   b.indices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(b.indices.size() / 3);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }

  std::unordered_map<std::string, Program> programs_;
  std::unordered_map<int, GpuMesh> meshes_;
  std::unordered_map<int, std::shared_ptr<Mesh>> particleMeshCache_;
  std::unordered_map<int, ShaderValue> frame_;
  std::shared_ptr<Texture2D> white_;
  GLuint instanceBuffer_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0, skyVao_ = 0, skyVbo_ = 0;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  Vector2Int size_{1, 1}, targetSize_{0, 0};
};

struct GraphicsState {
  std::unique_ptr<Device> device;
  int hook = 0;
  bool autoRender = true;
  bool requested = false;
};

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

bool Graphics::active() {
  GraphicsState* s = State();
  return s && s->device;
}

void Graphics::RenderFrame() {
  GraphicsState* s = State();
  if (!s || !s->device || !Window::Current()) return;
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

const RenderStats& Graphics::stats() {
  return RenderWorld::Get().stats;
}

}  // namespace engine
