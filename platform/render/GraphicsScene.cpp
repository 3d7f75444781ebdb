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

// Draws one camera's view in a fixed order: clear its rectangle, fix the frame values, draw the
// sky, gather visible renderers into items, sort them, then draw. The frame values come first
// because sky and items resolve their material blocks against them. Sorting comes before the
// instance upload because an item's index in the sorted list is also its slot in the instance
// buffer. Items hold plain pointers to meshes, programs and materials, so those must stay alive
// until the pass ends.
void ScenePass::Render(Camera& cam, RenderStats& stats) {
  Rect r = cam.PixelRect();
  GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
  GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
  glViewport(x, y, w, h);
  // glClear ignores the viewport, so the scissor keeps a camera with a smaller rectangle from
  // wiping the rest of the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // glClear obeys the depth mask, and transparent draws of an earlier pass may have left it off;
  // the depth clear would then do nothing.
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

  items_.clear();
  Vector3 eye = cam.GetTransform()->Position();
  for (Renderer* rd : RenderWorld::Get().renderers) {
    if (!rd->IsActiveAndEnabled()) continue;
    int layer = rd->GetGameObject()->layer;
    if (auto* mr = dynamic_cast<MeshRenderer*>(rd)) {
      Mesh* mesh = mr->DrawnMesh();
      if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(mr->GetBounds(), layer)) continue;
      AddItems(cache_.MeshOf(*mesh), mr->SharedMaterials(), mr->GetTransform()->LocalToWorldMatrix(),
               mr->GetBounds(), eye);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(rd)) {
      if (!cam.SeesBounds(sr->GetBounds(), layer)) continue;
      AddItems(cache_.MeshOf(*sr->QuadMesh()), {sr->DrawMaterial()}, sr->GetTransform()->LocalToWorldMatrix(),
               sr->GetBounds(), eye);
    } else if (auto* wt = dynamic_cast<WorldText*>(rd)) {
      auto mesh = wt->TextMesh();
      if (!mesh || mesh->vertices.empty() || !cam.SeesBounds(wt->GetBounds(), layer)) continue;
      AddItems(cache_.MeshOf(*mesh), {wt->DrawMaterial()}, wt->GetTransform()->LocalToWorldMatrix(),
               wt->GetBounds(), eye);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(rd)) {
      if (ps->ParticleCount() == 0) continue;
      // Particles are tested by layer only, not by bounds. Layer 5 tests bit 32 of the mask; a
      // layer outside 0 to 31 skips the test, as the shift would be undefined, and is drawn.
      if (layer >= 0 && layer < 32 && !(static_cast<unsigned>(cam.cullingMask) & (1u << layer))) continue;
      // One mesh per system is refilled for each camera, which works because this pass draws it
      // before the next camera's pass begins.
      auto& pm = ParticleMesh(ps->GetInstanceID());
      ps->BuildBillboards(cam, *pm);
      // The identity matrix leaves the billboard vertices as built, so they must already be in
      // world space.
      AddItems(cache_.MeshOf(*pm), {ps->DrawMaterial()}, Matrix4x4(1.0f), ps->GetBounds(), eye);
    }
  }
  SortItems();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // see ARCHITECTURE: front faces run clockwise on screen in our space
  DrawItems(viewProj, eye, stats);
}

std::shared_ptr<Mesh>& ScenePass::ParticleMesh(int id) {
  auto& m = particleMeshCache_[id];
  if (!m) m = std::make_shared<Mesh>();
  return m;
}

// Adds one item per non-empty submesh. They all share the distance from the eye to the centre of
// the bounds, so parts of one renderer do not sort by their own depth.
void ScenePass::AddItems(GpuMesh& mesh, const std::vector<std::shared_ptr<Material>>& mats,
                         const Matrix4x4& model, const Bounds& bounds, const Vector3& eye) {
  if (mats.empty()) return;
  float dist = Vec3::Distance(bounds.center, eye);
  for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
    // Submeshes beyond the material list reuse the last one: with 3 submeshes and 2 materials,
    // submesh 2 takes material 1. The empty check above keeps size() - 1 from wrapping.
    Material* m = mats[std::min(s, mats.size() - 1)].get();
    if (!m || mesh.submeshes[s].second == 0) continue;
    Program& p = cache_.ProgramOf(*m);
    items_.push_back({&mesh, static_cast<int>(s), m, &p, blocks_.BlockOf(p, *m), model, m->renderQueue, dist,
                      dist, mesh.submeshes[s].second / 3});
  }
}

namespace {

using DrawItem = ScenePass::DrawItem;

// Items of one batch draw in one instanced call: the same mesh part with equal material values.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  // The program needs no test, because a block belongs to a single program.
  return a.block == b.block && a.mesh == b.mesh && a.submesh == b.submesh && a.queue == b.queue;
}

// Compares the batch fields only: queue, block, mesh, submesh.
int CompareBatch(const DrawItem& a, const DrawItem& b) {
  if (a.queue != b.queue) return a.queue < b.queue ? -1 : 1;
  if (a.block != b.block) return a.block < b.block ? -1 : 1;
  // Compared as integers, since < on pointers to unrelated objects has no guaranteed order. The
  // order itself means nothing; it only brings equal meshes together.
  auto ma = reinterpret_cast<uintptr_t>(a.mesh), mb = reinterpret_cast<uintptr_t>(b.mesh);
  if (ma != mb) return ma < mb ? -1 : 1;
  if (a.submesh != b.submesh) return a.submesh < b.submesh ? -1 : 1;
  return 0;
}

}  // namespace

// Opaque: by queue, then batches front to back by their nearest member; transparent: by queue,
// back to front, one by one. The comparators read only fields set before sorting.
void ScenePass::SortItems() {
  auto opaqueEnd = std::partition(items_.begin(), items_.end(),
                                  [](const DrawItem& d) { return d.queue < kTransparentQueue; });
  // This first sort only makes each batch contiguous so that its nearest distance can be found;
  // the second one sets the draw order.
  std::sort(items_.begin(), opaqueEnd, [](const DrawItem& a, const DrawItem& b) {
    int c = CompareBatch(a, b);
    return c != 0 ? c < 0 : a.distance < b.distance;
  });
  // Sorted by distance within a batch: its first member is the nearest.
  for (auto run = items_.begin(); run != opaqueEnd;) {
    auto end = std::find_if(run, opaqueEnd, [&](const DrawItem& d) { return !SameBatch(d, *run); });
    for (auto it = run; it != end; ++it) it->nearest = run->distance;
    run = end;
  }
  // With batch A at distances 2 and 9 and B at 5, the order is A2, A9, B5: two draws, where
  // sorting by plain distance would split A and need three. CompareBatch settles equal nearest
  // values so that two batches never interleave.
  std::sort(items_.begin(), opaqueEnd, [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    int c = CompareBatch(a, b);
    return c != 0 ? c < 0 : a.distance < b.distance;
  });
  std::stable_sort(opaqueEnd, items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });
}

// Every item's matrices in draw order, in one upload for the whole pass.
void ScenePass::UploadInstances() {
  instances_.resize(items_.size() * kInstanceFloats);
  float* out = instances_.data();
  for (const DrawItem& d : items_) {
    const float* mp = &d.model[0][0];
    out = std::copy(mp, mp + 16, out);
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 scales
    // a normal's x by 0.5. A model matrix with zero scale has no inverse.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
    const float* np = &n[0][0];
    out = std::copy(np, np + 9, out);
  }
  glBindBuffer(GL_ARRAY_BUFFER, cache_.InstanceBuffer());
  // Replaces the storage under the same buffer name, so the pointers recorded in the mesh layouts
  // stay valid.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
               GL_STREAM_DRAW);
}

// Walks the sorted items in runs [i, j) of equal batch fields, one instanced call per run.
// Neighbouring transparent items with equal fields share a call too; instances are drawn in order,
// so back to front still holds.
void ScenePass::DrawItems(const Matrix4x4& viewProj, const Vector3& eye, RenderStats& stats) {
  if (items_.empty()) return;
  UploadInstances();
  const Program* used = nullptr;
  MaterialBlocks::Id bound = -1;
  for (size_t i = 0, j = 0; i < items_.size(); i = j) {
    const DrawItem& d = items_[i];
    for (j = i + 1; j < items_.size() && SameBatch(items_[j], d);) ++j;
    Program& p = *d.program;
    ApplyState(*p.source, *d.material);
    // Camera uniforms are stored in the program, so they are sent again on each switch, and the
    // first use in a pass always counts as one.
    if (&p != used) {
      glUseProgram(p.handle.Id());
      if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      if (p.cameraPos >= 0) glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
      used = &p;
    }
    if (d.block != bound) blocks_.Bind(p, d.block);
    bound = d.block;
    glBindVertexArray(d.mesh->vao.Id());
    // UploadInstances wrote the matrices in item order, so the run's first item index is also its
    // first instance.
    cache_.PointInstances(*d.mesh, i);
    auto [offset, count] = d.mesh->submeshes[static_cast<size_t>(d.submesh)];
    // The submesh offset counts indices and GL wants bytes: offset 6 becomes 24.
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(j - i));
    ++stats.drawCalls;
    stats.triangles += d.triangles * static_cast<int>(j - i);
  }
  glBindVertexArray(0);
}

// Sets blending, depth writes and culling in full each time, so nothing carries over from the
// previous batch. Either the shader's flag or a queue from 2500 up is enough to blend, and blended
// items leave depth unwritten so they do not hide one another.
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

// Must run before any BlockOf of the pass. BeginPass compares these values with the previous ones,
// so unchanged settings keep the resolved blocks, while cameras with equal settings share them.
void ScenePass::SetFrameValues(const RenderSettingsState& rs) {
  std::unordered_map<int, ShaderValue> frame;
  frame[Shader::PropertyToID("_LightDirection")] = Vector4(rs.lightDirection, 0.0f);
  frame[Shader::PropertyToID("_LightColor")] = rs.lightColor.ToVector4();
  frame[Shader::PropertyToID("_AmbientColor")] = rs.ambientLight.ToVector4();
  frame[Shader::PropertyToID("_ShadowColor")] = rs.shadowColor.ToVector4();
  frame[Shader::PropertyToID("_FogColor")] = rs.fogColor.ToVector4();
  // Packed as start, end and an on/off flag: fog from 10 to 50 switched on gives (10, 50, 1, 0).
  frame[Shader::PropertyToID("_FogParams")] =
      Vector4(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0.0f);
  blocks_.BeginPass(std::move(frame));
}

// Needs a current GL context, and must run before a camera draws a skybox.
void ScenePass::Init() {
  MakeScreenTriangle(skyVao_, skyVbo_);
}

// Uses the Skybox program whatever shader the material names; the material only supplies values.
// Drawn first with the depth test off, it leaves the depth buffer as cleared, so later geometry
// covers it.
void ScenePass::DrawSky(const Material& sky, const Matrix4x4& viewProj, RenderStats& stats) {
  Program& p = cache_.ProgramNamed("Skybox");
  glUseProgram(p.handle.Id());
  Matrix4x4 inv = glm::inverse(viewProj);
  if (p.inverseViewProj >= 0) glUniformMatrix4fv(p.inverseViewProj, 1, GL_FALSE, &inv[0][0]);
  blocks_.Bind(p, blocks_.BlockOf(p, sky));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_.Id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Turns depth writes back on for whatever draws next.
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace engine::render_detail
