// What each camera draws: the sky, the renderers it sees gathered into items, opaque ones batched
// into instanced draws, transparent ones one by one back to front.

#include <algorithm>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsInternal.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldText.h"

namespace engine::render_detail {

namespace {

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

}  // namespace

struct ScenePass::DrawItem {
  GpuMesh* mesh;
  int submesh;
  Material* material;
  Matrix4x4 model;
  int queue;
  float distance;
  int triangles;
};

void ScenePass::Render(Camera& cam, RenderStats& stats) {
  Rect r = cam.PixelRect();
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
  SetFrameValues(rs);
  if (cam.clearFlags == CameraClearFlags::Skybox && rs.skybox) DrawSky(*rs.skybox, viewProj, stats);

  std::vector<DrawItem> items;
  Vector3 eye = cam.GetTransform()->Position();
  for (Renderer* rd : RenderWorld::Get().renderers) {
    if (!rd->IsActiveAndEnabled()) continue;
    int layer = rd->GetGameObject()->layer;
    if (auto* mr = dynamic_cast<MeshRenderer*>(rd)) {
      Mesh* mesh = mr->DrawnMesh();
      if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(mr->GetBounds(), layer)) continue;
      AddItems(items, cache_.MeshOf(*mesh), mr->SharedMaterials(), mr->GetTransform()->LocalToWorldMatrix(),
               mr->GetBounds(), eye);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(rd)) {
      if (!cam.SeesBounds(sr->GetBounds(), layer)) continue;
      AddItems(items, cache_.MeshOf(*sr->QuadMesh()), {sr->DrawMaterial()},
               sr->GetTransform()->LocalToWorldMatrix(), sr->GetBounds(), eye);
    } else if (auto* wt = dynamic_cast<WorldText*>(rd)) {
      auto mesh = wt->TextMesh();
      if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(wt->GetBounds(), layer)) continue;
      AddItems(items, cache_.MeshOf(*mesh), {wt->DrawMaterial()}, wt->GetTransform()->LocalToWorldMatrix(),
               wt->GetBounds(), eye);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(rd)) {
      if (ps->ParticleCount() == 0) continue;
      if (layer >= 0 && layer < 32 && !(static_cast<unsigned>(cam.cullingMask) & (1u << layer))) continue;
      auto& pm = ParticleMesh(ps->GetInstanceID());
      ps->BuildBillboards(cam, *pm);
      AddItems(items, cache_.MeshOf(*pm), {ps->DrawMaterial()}, Matrix4x4(1.0f), ps->GetBounds(), eye);
    }
  }
  SortItems(items);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // see ARCHITECTURE: front faces run clockwise on screen in our space
  DrawItems(items, viewProj, eye, stats);
}

std::shared_ptr<Mesh>& ScenePass::ParticleMesh(int id) {
  auto& m = particleMeshCache_[id];
  if (!m) m = std::make_shared<Mesh>();
  return m;
}

void ScenePass::AddItems(std::vector<DrawItem>& items, GpuMesh& mesh,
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
void ScenePass::SortItems(std::vector<DrawItem>& items) {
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

void ScenePass::DrawItems(const std::vector<DrawItem>& items, const Matrix4x4& viewProj, const Vector3& eye,
                          RenderStats& stats) {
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
    Program& p = cache_.ProgramOf(*d.material);
    ApplyState(*p.source, *d.material);
    glUseProgram(p.handle.Id());
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    if (p.cameraPos >= 0) glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
    BindMaterial(p, d.material);
    glBindBuffer(GL_ARRAY_BUFFER, cache_.InstanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(d.mesh->vao.Id());
    auto [offset, count] = d.mesh->submeshes[static_cast<size_t>(d.submesh)];
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(j - i));
    ++stats.drawCalls;
    stats.triangles += d.triangles * static_cast<int>(j - i);
    i = j;
  }
  glBindVertexArray(0);
}

void ScenePass::ApplyState(const ShaderSource& s, const Material& m) {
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

void ScenePass::SetFrameValues(const RenderSettingsState& rs) {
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
ShaderValue ScenePass::ValueFor(const Uniform& u, const Material* m) {
  if (m) {
    auto it = m->Properties().find(u.property);
    if (it != m->Properties().end()) return it->second;
  }
  if (auto it = frame_.find(u.property); it != frame_.end()) return it->second;
  const auto& globals = Shader::Globals();
  if (auto it = globals.find(u.property); it != globals.end()) return it->second;
  return DefaultValue(u.name, u.type);
}

void ScenePass::BindMaterial(const Program& p, const Material* m) {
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
        cache_.TextureOf(t ? *t : nullptr);
        glUniform1i(u.location, u.unit);
        break;
      }
      default:
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void ScenePass::Init() {
  // One triangle covering the screen.
  const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  skyVao_ = gl::NewVertexArray();
  skyVbo_ = gl::NewBuffer();
  glBindVertexArray(skyVao_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_.Id());
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

void ScenePass::DrawSky(const Material& sky, const Matrix4x4& viewProj, RenderStats& stats) {
  Program& p = cache_.ProgramNamed("Skybox");
  glUseProgram(p.handle.Id());
  Matrix4x4 inv = glm::inverse(viewProj);
  if (p.inverseViewProj >= 0) glUniformMatrix4fv(p.inverseViewProj, 1, GL_FALSE, &inv[0][0]);
  BindMaterial(p, &sky);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_.Id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace engine::render_detail
