#pragma once
// SplineMesh: builds a mesh (the road, its rails) by repeating source meshes along a spline and
// bending them onto it. Each channel covers a clip range [clipFrom, clipTo] of the spline and lays
// `count` copies of its mesh definitions (taken in turn) end to end over it, or as many as keep each
// copy at its own length with `autoCount`.
//
// Bending: a source vertex's z, over the source's z extent, maps to the copy's share of the clip
// range; x and y go along the sample's right and up, scaled by the sample size and `size`. Every
// vertex carries its spline percent in uv2 (both components), so the rope shader can clip there.
//
// The mesh is in the space of this object (built where the spline is at build time: a spline on
// another object that moves takes a Rebuild()). After each build it is handed to every component of this
// object implementing MeshReceiver: that is how the renderer's mesh filter draws it and the physics
// mesh collider collides with it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/spline/MeshGenerator.h"

namespace engine {

struct SplineMeshDefinition {
  // An asset path, resolved through SplineMesh::SetMeshLoader. `source`, set by code, wins over it.
  std::string mesh;
  std::shared_ptr<Mesh> source;
  // Applied to the source before bending: scaled, then turned (euler degrees). The offset moves
  // the bent copy in the sample's frame (x right, y up, z forward).
  Vector3 offset{0.0f};
  Vector3 scale{1.0f};
  Vector3 rotation{0.0f};

  static void Describe(Fields<SplineMeshDefinition>& f);
};

struct SplineMeshChannel {
  double clipFrom = 0.0;
  double clipTo = 1.0;
  std::vector<SplineMeshDefinition> meshes;
  // Copies over the clip range; with autoCount the build sets it from the spline's length.
  int count = 1;
  bool autoCount = false;

  static void Describe(Fields<SplineMeshChannel>& f);
};

class SplineMesh : public MeshGenerator {
 public:
  // Changing the fields directly takes a Rebuild(); the setters below ask for it themselves.
  std::vector<SplineMeshChannel> channels;
  // Scales every copy's cross-section (x and y) on top of the sample size.
  float size = 1.0f;

  static void Describe(Fields<SplineMesh>& f);

  void SetSize(float value);
  int ChannelCount() const { return static_cast<int>(channels.size()); }
  // Null when out of range.
  SplineMeshChannel* GetChannel(int index);
  void SetCount(int channel, int count);
  void SetAutoCount(int channel, bool on);

  // Turns a definition's `mesh` path into a mesh (the renderer installs the asset loader). Without
  // one, or when it returns null, the definition is left out of the build with a log line.
  using MeshLoader = std::function<std::shared_ptr<Mesh>(const std::string& path)>;
  static void SetMeshLoader(MeshLoader loader);
  // Loads every definition's mesh now (the loader caches it for the build): whoever builds a whole
  // level can report a missing or bad mesh with the level. Throws LoadError naming this object.
  void LoadSources() const;

 protected:
  void Generate(const SplineComputer& s, MeshBuilder& out) override;

 private:
  std::shared_ptr<Mesh> ResolveSource(const SplineMeshDefinition& def) const;
  void AppendChannel(SplineMeshChannel& channel, const SplineComputer& s, MeshBuilder& out) const;
};

}  // namespace engine
