#pragma once
// Built-in meshes: cube (1 unit), sphere (diameter 1), capsule (height 2, diameter 1, along y),
// cylinder (height 2, diameter 1, along y), plane (10 x 10 facing up) and quad (1 x 1 facing -z).
// Each is built once and shared; scene data names them "primitive:cube", "primitive:sphere", ...

#include <memory>
#include <string>

#include "platform/core/AssetCache.h"
#include "platform/core/Json.h"
#include "platform/core/Mesh.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };
ENGINE_ENUM_NAMES(PrimitiveType, "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad")

// The shared mesh of a primitive. Callers that want to edit it copy it first.
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type);
// A new game object with a MeshFilter and a lit MeshRenderer showing the primitive.
class GameObject;
GameObject* CreatePrimitive(PrimitiveType type);

// A mesh file: {"vertices": [[x, y, z], ...], "triangles": [i, ...], and optionally "normals"
// (one per vertex; recalculated when left out) and "uv" ([u, v] per vertex)}. One submesh.
// Throws LoadError naming `path` and the bad entry.
std::shared_ptr<Mesh> MeshFromJson(const Json& j, const std::string& path);

// Meshes from data: "primitive:NAME" (lower-case name) or a "*.mesh.json" file (MeshFromJson).
// Other paths are a LoadError.
template <>
struct AssetLoader<Mesh> {
  static std::shared_ptr<Mesh> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
