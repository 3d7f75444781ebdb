/*
 * Builds the six built-in meshes in code, reads meshes from JSON, and turns asset paths into one
 * or the other. Each Make function fills a Builder with vertices and loose triangles, directly or
 * through Face, Lathe and Cap, then calls Finish, which fixes the winding and hands out the mesh.
 * GetPrimitiveMesh builds a shape on its first request and returns that same mesh afterwards. JSON
 * meshes bypass Builder: MeshFromJson checks the data and keeps the winding given in the file.
 */
#include "platform/render/Primitives.h"

#include <array>
#include <cctype>
#include <functional>
#include <mutex>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {

// Collects one mesh. Add grows the four vertex arrays together, so an index names the same vertex
// in each. Finish moves `tris` into the mesh, so a Builder serves for one mesh only.
struct Builder {
  std::shared_ptr<Mesh> out = std::make_shared<Mesh>();
  Mesh& mesh = *out;
  std::vector<uint32_t> tris;

  uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv.push_back(uv);
    mesh.colors.push_back(Color::White());
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  // Two triangles; Finish() turns any that face inward.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }

  // Turns every triangle so it faces away from the primitive's spine (its centre or axis): the
  // primitives are convex, so outward is the side the normal of the vertex points to.
  std::shared_ptr<Mesh> Finish(const std::string& name) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3& a = mesh.vertices[tris[i]];
      const Vector3& b = mesh.vertices[tris[i + 1]];
      const Vector3& c = mesh.vertices[tris[i + 2]];
      Vector3 n = mesh.normals[tris[i]] + mesh.normals[tris[i + 1]] + mesh.normals[tris[i + 2]];
      // Swapping two indices reverses the winding. For a = (0,0,0), b = (1,0,0), c = (0,1,0) the
      // cross product is (0,0,1); with vertex normals of (0,0,-1) the sum is (0,0,-3) and the dot
      // product -3, so b and c trade places.
      if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(tris[i + 1], tris[i + 2]);
    }
    out->name = name;
    out->SetTriangles(std::move(tris));
    return out;
  }
};

// Adds a square of side 2 * half, centred `half` along n, with texture u and v running along the
// two axes. Its four vertices are its own, so neighbouring cube faces share no normals and the
// edges stay hard.
void Face(Builder& b, const Vector3& n, const Vector3& u, const Vector3& v, float half) {
  Vector3 c = n * half;
  uint32_t i0 = b.Add(c - u * half - v * half, n, {0, 0});
  uint32_t i1 = b.Add(c + u * half - v * half, n, {1, 0});
  uint32_t i2 = b.Add(c + u * half + v * half, n, {1, 1});
  uint32_t i3 = b.Add(c - u * half + v * half, n, {0, 1});
  b.Quad(i0, i1, i2, i3);
}

std::shared_ptr<Mesh> MakeCube() {
  Builder b;
  const std::array<std::array<Vector3, 3>, 6> faces = {{{Vec3::forward, Vec3::left, Vec3::up},
                                                        {Vec3::back, Vec3::right, Vec3::up},
                                                        {Vec3::right, Vec3::forward, Vec3::up},
                                                        {Vec3::left, Vec3::back, Vec3::up},
                                                        {Vec3::up, Vec3::right, Vec3::forward},
                                                        {Vec3::down, Vec3::right, Vec3::back}}};
  for (const auto& f : faces) Face(b, f[0], f[1], f[2], 0.5f);
  return b.Finish("Cube");
}

// A lathe around y: rings from bottom to top, each with a radius, height and normal.
struct Ring {
  float y;
  float radius;
  float normalY;  // y of the normal; the rest points outward
};

// Adds segments + 1 vertices per ring: the last sits on the first but has u = 1 instead of 0, so
// the texture does not run backwards across the seam. v follows the ring's index, not its height.
// Callers may add other parts to the same Builder, hence the offset `first`.
void Lathe(Builder& b, const std::vector<Ring>& rings, int segments, float vStart, float vEnd) {
  uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  for (size_t r = 0; r < rings.size(); ++r) {
    float v = rings.size() > 1
                  ? vStart + (vEnd - vStart) * static_cast<float>(r) / static_cast<float>(rings.size() - 1)
                  : vStart;
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 dir(std::cos(a), 0.0f, std::sin(a));
      // Horizontal part of a unit normal whose y is normalY; the clamp keeps rounding from giving
      // sqrt a negative number.
      float side = std::sqrt(std::max(0.0f, 1.0f - rings[r].normalY * rings[r].normalY));
      Vector3 n = Vec3::Normalized(dir * side + Vector3(0, rings[r].normalY, 0));
      if (Vec3::SqrMagnitude(n) == 0.0f) n = Vector3(0, rings[r].normalY, 0);
      b.Add(dir * rings[r].radius + Vector3(0, rings[r].y, 0), n,
            {static_cast<float>(s) / static_cast<float>(segments), v});
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      // `c` is the vertex right above `a` on the next ring. With 24 segments the stride is 25, so
      // for first = 0, r = 1, s = 3, a is 28 and c is 53.
      uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      uint32_t c = a + stride;
      if (rings[r].radius == 0.0f && rings[r + 1].radius == 0.0f) continue;
      // A ring of radius 0 is a pole whose vertices share one point, so a quad there would include
      // a triangle without area; one triangle per segment closes the tip.
      if (rings[r].radius == 0.0f)
        b.tris.insert(b.tris.end(), {a, c + 1, c});
      else if (rings[r + 1].radius == 0.0f)
        b.tris.insert(b.tris.end(), {a, a + 1, c});
      else
        b.Quad(a, a + 1, c + 1, c);
    }
}

// A disc fanned out from its centre. The rim repeats positions of the side wall because its
// normals point along y, while the wall's point outward.
void Cap(Builder& b, float y, float radius, float ny, int segments) {
  uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
          {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s)
    b.tris.insert(b.tris.end(),
                  {centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1});
}

// Returns steps + 1 rings ordered from bottom to top, as Lathe expects: latitude 0 to 90 degrees
// for the top half, -90 to 0 for the bottom. `steps` must be above zero, since it divides.
std::vector<Ring> Hemisphere(float centreY, float radius, int steps, bool top) {
  std::vector<Ring> rings;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    float lat = top ? t * Mathf::PI * 0.5f : -Mathf::PI * 0.5f + t * Mathf::PI * 0.5f;
    float r = std::cos(lat) * radius;
    // The cosine at a pole comes out as a tiny nonzero float; Lathe recognises poles by an exact
    // 0.
    if (std::fabs(r) < 1e-6f) r = 0.0f;
    rings.push_back({centreY + std::sin(lat) * radius, r, std::sin(lat)});
  }
  return rings;
}

std::shared_ptr<Mesh> MakeSphere() {
  Builder b;
  std::vector<Ring> rings = Hemisphere(0.0f, 0.5f, 8, false);
  std::vector<Ring> top = Hemisphere(0.0f, 0.5f, 8, true);
  // Both halves contain the equator, so the second copy is dropped: 9 + 9 - 1 = 17 rings.
  rings.insert(rings.end(), top.begin() + 1, top.end());
  Lathe(b, rings, 24, 0.0f, 1.0f);
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MakeCapsule() {
  Builder b;
  std::vector<Ring> rings = Hemisphere(-0.5f, 0.5f, 6, false);
  std::vector<Ring> top = Hemisphere(0.5f, 0.5f, 6, true);
  // Here both equators stay, at y = -0.5 and y = 0.5, and the band Lathe puts between them is the
  // straight wall. Of the 14 rings these are numbers 6 and 7, so the wall covers only 1/13 of the
  // texture's height.
  rings.insert(rings.end(), top.begin(), top.end());
  Lathe(b, rings, 24, 0.0f, 1.0f);
  return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakeCylinder() {
  Builder b;
  Lathe(b, {{-1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}}, 24, 0.0f, 1.0f);
  Cap(b, 1.0f, 0.5f, 1.0f, 24);
  Cap(b, -1.0f, 0.5f, -1.0f, 24);
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
  Builder b;
  const int n = 10;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      b.Add({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f}, Vec3::up,
            {static_cast<float>(x) / n, static_cast<float>(z) / n});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = static_cast<uint32_t>(z * (n + 1) + x);
      // Rows are n + 1 = 11 vertices apart. The cell at z = 2, x = 3 has a = 25 and uses 25, 26,
      // 37 and 36.
      b.Quad(a, a + 1, a + n + 2, a + n + 1);
    }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  Face(b, Vec3::back, Vec3::right, Vec3::up, 0.5f);
  // Face() pushes the quad half a unit out along its normal; the quad sits at z = 0.
  for (auto& v : b.mesh.vertices) v.z = 0.0f;
  return b.Finish("Quad");
}

// Reads a list of N-number arrays. A missing key gives an empty list, leaving the caller to decide
// whether the field is required; a key with any other kind of value throws.
template <int N>
std::vector<glm::vec<N, float>> ReadVectors(const Json& j, const char* key, const std::string& path) {
  std::vector<glm::vec<N, float>> out;
  if (!j.contains(key)) return out;
  const Json& list = j[key];
  if (!list.is_array()) throw LoadError(path + ": '" + key + "' must be an array");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& v = list[i];
    if (!v.is_array() || v.size() != static_cast<size_t>(N))
      throw LoadError(path + ": " + key + "[" + std::to_string(i) + "] must be " + std::to_string(N) +
                      " numbers");
    glm::vec<N, float> value{};
    for (int k = 0; k < N; ++k) {
      const Json& c = v[static_cast<size_t>(k)];
      if (!c.is_number()) throw LoadError(path + ": " + key + "[" + std::to_string(i) + "] must be numbers");
      value[k] = c.get<float>();
    }
    out.push_back(value);
  }
  return out;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromJson(const Json& j, const std::string& path) {
  if (!j.is_object()) throw LoadError(path + ": expected an object");
  for (const auto& [key, value] : j.items())
    if (key != "vertices" && key != "normals" && key != "uv" && key != "triangles")
      throw LoadError(path + ": unknown field '" + key + "'");
  auto mesh = std::make_shared<Mesh>();
  mesh->name = path;
  mesh->vertices = ReadVectors<3>(j, "vertices", path);
  mesh->normals = ReadVectors<3>(j, "normals", path);
  mesh->uv = ReadVectors<2>(j, "uv", path);
  if (mesh->vertices.empty()) throw LoadError(path + ": 'vertices' is missing or empty");
  // Zero entries means the field was left out, which is allowed for both.
  for (const char* key : {"normals", "uv"}) {
    size_t n = std::string(key) == "uv" ? mesh->uv.size() : mesh->normals.size();
    if (n != 0 && n != mesh->vertices.size())
      throw LoadError(path + ": '" + key + "' has " + std::to_string(n) + " entries for " +
                      std::to_string(mesh->vertices.size()) + " vertices");
  }
  if (!j.contains("triangles") || !j["triangles"].is_array())
    throw LoadError(path + ": 'triangles' must be an array of vertex indices");
  std::vector<uint32_t> triangles;
  for (const Json& index : j["triangles"]) {
    // The comparison is made in 64 bits before narrowing: as a uint32_t, -1 would turn into
    // 4294967295.
    if (!index.is_number_integer() || index.get<int64_t>() < 0 ||
        index.get<int64_t>() >= static_cast<int64_t>(mesh->vertices.size()))
      throw LoadError(path + ": triangle index " + index.dump() + " is not a vertex");
    triangles.push_back(index.get<uint32_t>());
  }
  if (triangles.size() % 3 != 0) throw LoadError(path + ": 'triangles' is not a whole number of triangles");
  mesh->SetTriangles(std::move(triangles));
  // Must follow SetTriangles, because the normals are worked out from the triangles.
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  return mesh;
}

// The lock is held while building, so two threads asking at once cannot build a shape twice. The
// cache is indexed by the enum value, so its size must grow with PrimitiveType.
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type) {
  static std::mutex lock;
  static std::array<std::shared_ptr<Mesh>, 6> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = cache[static_cast<size_t>(type)];
  if (!slot) {
    switch (type) {
      case PrimitiveType::Sphere:
        slot = MakeSphere();
        break;
      case PrimitiveType::Capsule:
        slot = MakeCapsule();
        break;
      case PrimitiveType::Cylinder:
        slot = MakeCylinder();
        break;
      case PrimitiveType::Cube:
        slot = MakeCube();
        break;
      case PrimitiveType::Plane:
        slot = MakePlane();
        break;
      case PrimitiveType::Quad:
        slot = MakeQuad();
        break;
    }
  }
  return slot;
}

GameObject* CreatePrimitive(PrimitiveType type) {
  GameObject* g = GameObject::Create(EnumName(type));
  g->AddComponent<MeshFilter>()->SetSharedMesh(GetPrimitiveMesh(type));
  // The mesh is shared, but each object gets a new material, so recolouring one leaves the others
  // alone.
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Lit"));
  return g;
}

std::shared_ptr<Mesh> AssetLoader<Mesh>::Load(const std::string& path, const std::string& fullPath) {
  const std::string prefix = "primitive:";
  if (path.rfind(prefix, 0) == 0) {
    std::string want = path.substr(prefix.size());
    const auto* names = EnumNamesOf<PrimitiveType>();
    // The position in the name list is cast to the enum, so both must keep the same order. Only
    // the enum's name is lowered: "primitive:Cube" does not match.
    for (size_t i = 0; i < names->size(); ++i) {
      std::string lower = (*names)[i];
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == want) return GetPrimitiveMesh(static_cast<PrimitiveType>(i));
    }
    throw LoadError(path + ": unknown primitive (cube, sphere, capsule, cylinder, plane, quad)");
  }
  // ".mesh.json" is 10 characters long; a path of just that has no name and is refused.
  if (path.size() > 10 && path.compare(path.size() - 10, 10, ".mesh.json") == 0)
    return MeshFromJson(ReadJsonFile(fullPath), path);
  throw LoadError(path + ": meshes load as primitives (\"primitive:cube\", ...) or .mesh.json files");
}

}  // namespace engine
