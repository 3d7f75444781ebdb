#pragma once
// The pieces of the OpenGL renderer behind Graphics.h, for render/ only: the GPU caches
// (GraphicsResources.cpp), the scene pass (GraphicsScene.cpp) and the screen-space pass
// (GraphicsUI.cpp). Graphics.cpp owns one of each per runtime and the target they draw into.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Mesh.h"
#include "platform/render/GlHandle.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Camera;
struct RenderSettingsState;

namespace render_detail {

// Render queues from here on draw blended, back to front.
inline constexpr int kTransparentQueue = 2500;

struct Uniform {
  GLint location;
  GLenum type;
  int property;  // material property id, or -1 for the renderer's own (uViewProj, ...)
  std::string name;
  int unit;  // texture unit of a sampler
};

struct Program {
  gl::Program handle;
  const ShaderSource* source = nullptr;
  std::vector<Uniform> uniforms;
  GLint viewProj = -1, cameraPos = -1, inverseViewProj = -1, screenSize = -1;
};

struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  uint64_t version = 0;
  std::vector<std::pair<size_t, GLsizei>> submeshes;  // index offset, count
  std::weak_ptr<detail::Life> life;
  int triangles = 0;
};

// What the passes draw with: the built-in programs, meshes and textures uploaded on first use
// (and again when they change), and the per-instance buffer every mesh's layout reads.
class GpuCache {
 public:
  // Links every built-in shader; false with `error` naming the shader that failed.
  bool Init(std::string& error);
  // Binds the texture (white for none) to the active unit, uploading it first when it changed.
  GLuint TextureOf(const std::shared_ptr<Texture2D>& t);
  GpuMesh& MeshOf(const Mesh& m);
  // The material's shader, else Lit.
  Program& ProgramOf(const Material& m);
  Program& ProgramNamed(const std::string& name) { return programs_.at(name); }
  GLuint InstanceBuffer() const { return instanceBuffer_.Id(); }
  // Meshes whose owner is gone lose their buffers.
  void CollectMeshes();

 private:
  bool Link(const ShaderSource& src, Program& p, std::string& error);
  void SetupMeshLayout(GpuMesh& g);
  void Upload(const Mesh& m, GpuMesh& g);

  std::unordered_map<std::string, Program> programs_;
  std::unordered_map<int, GpuMesh> meshes_;
  std::shared_ptr<Texture2D> white_;
  gl::Buffer instanceBuffer_;
};

// Every renderer a camera sees: the sky, then opaque batches, then transparent items.
class ScenePass {
 public:
  explicit ScenePass(GpuCache& cache) : cache_(cache) {}
  void Init();
  void Render(Camera& cam, RenderStats& stats);

 private:
  struct DrawItem;
  std::shared_ptr<Mesh>& ParticleMesh(int id);
  void AddItems(std::vector<DrawItem>& items, GpuMesh& mesh,
                const std::vector<std::shared_ptr<Material>>& mats, const Matrix4x4& model,
                const Bounds& bounds, const Vector3& eye);
  static void SortItems(std::vector<DrawItem>& items);
  void DrawItems(const std::vector<DrawItem>& items, const Matrix4x4& viewProj, const Vector3& eye,
                 RenderStats& stats);
  void ApplyState(const ShaderSource& s, const Material& m);
  void SetFrameValues(const RenderSettingsState& rs);
  ShaderValue ValueFor(const Uniform& u, const Material* m);
  void BindMaterial(const Program& p, const Material* m);
  void DrawSky(const Material& sky, const Matrix4x4& viewProj, RenderStats& stats);

  GpuCache& cache_;
  std::unordered_map<int, std::shared_ptr<Mesh>> particleMeshCache_;
  std::unordered_map<int, ShaderValue> frame_;
  gl::VertexArray skyVao_;
  gl::Buffer skyVbo_;
};

// The screen-space batches of Draw2D, on top of the cameras.
class UiPass {
 public:
  explicit UiPass(GpuCache& cache) : cache_(cache) {}
  void Init();
  void Render(Vector2Int size, RenderStats& stats);

 private:
  GpuCache& cache_;
  gl::VertexArray vao_;
  gl::Buffer vbo_, ibo_;
};

}  // namespace render_detail
}  // namespace engine
