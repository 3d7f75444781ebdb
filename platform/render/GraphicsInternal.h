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
// Floats per instance in the instance buffer: the model matrix (16), then the normal matrix (9).
inline constexpr int kInstanceFloats = 25;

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
  int64_t boundBlock = -1;  // the MaterialBlocks block its uniforms hold
};

struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  uint64_t version = 0;
  size_t firstInstance = 0;  // where the per-instance attributes point in the instance buffer
  std::vector<std::pair<size_t, GLsizei>> submeshes;  // index offset, count
  std::weak_ptr<detail::Life> life;
  int triangles = 0;
};

// One triangle covering the screen (positions at location 0), for the full-screen passes: the sky
// and the edge smoothing.
void MakeScreenTriangle(gl::VertexArray& vao, gl::Buffer& vbo);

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
  // Points the bound mesh's per-instance attributes at instance `first` of the instance buffer,
  // so every batch of a frame reads its slice of one upload.
  void PointInstances(GpuMesh& g, size_t first);
  // Meshes whose owner is gone lose their buffers.
  void CollectMeshes();

 private:
  bool Link(const ShaderSource& src, Program& p, std::string& error);
  void SetupMeshLayout(GpuMesh& g);
  void SetInstanceAttributes(size_t first);
  void Upload(const Mesh& m, GpuMesh& g);

  std::unordered_map<std::string, Program> programs_;
  std::unordered_map<int, GpuMesh> meshes_;
  std::shared_ptr<Texture2D> white_;
  gl::Buffer instanceBuffer_;
};

// The uniform values a material gives a program, resolved once per material version and
// environment (render settings, shader globals) rather than per draw. Materials whose values are
// equal share one block: the scene pass batches by block, so per-renderer copies of a material
// that still hold the same values draw in one instanced call, and a program whose uniforms hold a
// block already is not sent them again. Block ids are never reused, so a stale id held by a
// program never matches new values.
class MaterialBlocks {
 public:
  using Id = int64_t;
  explicit MaterialBlocks(GpuCache& cache) : cache_(cache) {}
  // Starts a camera's pass with the render settings' values for it.
  void BeginPass(std::unordered_map<int, ShaderValue> frameValues);
  Id BlockOf(const Program& p, const Material& m);
  // Binds the block's textures and, unless `p` holds the block already, sets its uniforms.
  void Bind(Program& p, Id block);

 private:
  struct Resolved {
    const Program* program = nullptr;
    uint64_t version = 0, environment = 0, lastPass = 0;
    Id block = -1;
  };
  struct Block {
    const Program* program;
    std::vector<ShaderValue> values;  // one per material uniform of the program, in its order
  };
  ShaderValue ValueFor(const Uniform& u, const Material& m) const;
  Id Intern(const Program& p, std::vector<ShaderValue> values);
  void DropStale();

  GpuCache& cache_;
  std::unordered_map<int, ShaderValue> frame_;
  std::unordered_map<int, Resolved> resolved_;  // by material instance id
  std::vector<Block> blocks_;
  std::unordered_multimap<size_t, size_t> index_;  // value hash -> index in blocks_
  Id firstId_ = 0;                                 // id of blocks_[0]
  uint64_t environment_ = 1, globalsSeen_ = 0, pass_ = 0;
};

// Every renderer a camera sees: the sky, then opaque batches, then transparent items.
class ScenePass {
 public:
  explicit ScenePass(GpuCache& cache) : cache_(cache), blocks_(cache) {}
  void Init();
  void Render(Camera& cam, RenderStats& stats);

  // One mesh part of one renderer, as the pass sorts and batches it.
  struct DrawItem {
    GpuMesh* mesh;
    int submesh;
    Material* material;
    Program* program;
    MaterialBlocks::Id block;
    Matrix4x4 model;
    int queue;
    float distance;
    float nearest;  // of the opaque batch it belongs to
    int triangles;
  };

 private:
  std::shared_ptr<Mesh>& ParticleMesh(int id);
  void AddItems(GpuMesh& mesh, const std::vector<std::shared_ptr<Material>>& mats, const Matrix4x4& model,
                const Bounds& bounds, const Vector3& eye);
  void SortItems();
  void UploadInstances();
  void DrawItems(const Matrix4x4& viewProj, const Vector3& eye, RenderStats& stats);
  void ApplyState(const ShaderSource& s, const Material& m);
  void SetFrameValues(const RenderSettingsState& rs);
  void DrawSky(const Material& sky, const Matrix4x4& viewProj, RenderStats& stats);

  GpuCache& cache_;
  MaterialBlocks blocks_;
  std::vector<DrawItem> items_;  // kept between passes so their storage is reused
  std::vector<float> instances_;
  std::unordered_map<int, std::shared_ptr<Mesh>> particleMeshCache_;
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
