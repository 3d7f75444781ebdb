/*
 * Bends copies of source meshes along a spline into one MeshBuilder. For each channel,
 * AppendChannel() resolves the definitions to meshes, turns and scales them into pieces, settles
 * how many copies to lay, then maps each vertex through a spline sample into this object's space.
 * Channels append to the same builder, so indices are offset by the vertices already there, and
 * submesh i of every source lands in submesh i of the result. The mesh loader is shared by all
 * instances.
 */
#include "platform/spline/SplineMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/spline/MeshBuilder.h"

namespace engine {

void SplineMeshDefinition::Describe(Fields<SplineMeshDefinition>& f) {
  f.Field("mesh", &SplineMeshDefinition::mesh)
      .Field("offset", &SplineMeshDefinition::offset)
      .Field("scale", &SplineMeshDefinition::scale)
      .Field("rotation", &SplineMeshDefinition::rotation);
}

void SplineMeshChannel::Describe(Fields<SplineMeshChannel>& f) {
  f.Field("clipFrom", &SplineMeshChannel::clipFrom)
      .Field("clipTo", &SplineMeshChannel::clipTo)
      .Field("meshes", &SplineMeshChannel::meshes)
      .Field("count", &SplineMeshChannel::count)
      .Field("autoCount", &SplineMeshChannel::autoCount);
}

void SplineMesh::Describe(Fields<SplineMesh>& f) {
  f.Field("spline", &SplineMesh::spline)
      .Field("channels", &SplineMesh::channels)
      .Field("size", &SplineMesh::size)
      .Method("Rebuild", &SplineMesh::Rebuild)
      .Method("RebuildImmediate", &SplineMesh::RebuildImmediate);
}

namespace {

// Both bounds apply per channel, not to the whole mesh.
constexpr size_t kMaxCopies = 10000;
constexpr size_t kMaxVertices = size_t{1} << 22;

SplineMesh::MeshLoader& Loader() {
  // Built on first use, so a loader can be installed during static initialization; until then it
  // is empty, which ResolveSource() tests for.
  static SplineMesh::MeshLoader loader;
  return loader;
}

// A source mesh turned and scaled by its definition, with the z extent its copies stretch over.
struct Piece {
  // Neither pointer owns its target: the mesh is held by the sources list in AppendChannel(), the
  // definition by the channel, so a piece must not outlive that call.
  const Mesh* source = nullptr;
  const SplineMeshDefinition* def = nullptr;
  std::vector<Vector3> vertices;
  // Empty when the source lacks one normal per vertex.
  std::vector<Vector3> normals;
  float zMin = 0.0f;
  float zMax = 0.0f;
};

Piece Prepare(const Mesh& source, const SplineMeshDefinition& def) {
  Piece p;
  p.source = &source;
  p.def = &def;
  Quaternion turn = Quat::Euler(def.rotation);
  p.vertices.reserve(source.vertices.size());
  // The z extent below is measured after this, so a quarter turn about y makes the source's width
  // the length that follows the spline.
  for (const Vector3& v : source.vertices) p.vertices.push_back(turn * (v * def.scale));
  bool hasNormals = source.normals.size() == source.vertices.size();
  // Normals go through the inverse scale. Its multiple by |determinant| needs no division, so a
  // flattening zero in the scale is no NaN.
  const Vector3& k = def.scale;
  // A scale of (2, 1, 1) gives (1, 2, 2), the same direction as the inverse (0.5, 1, 1) once
  // normalized. The sign keeps a mirroring scale right: (-1, 1, 1) stays (-1, 1, 1).
  Vector3 normalScale = Vector3(k.y * k.z, k.x * k.z, k.x * k.y) * (k.x * k.y * k.z < 0.0f ? -1.0f : 1.0f);
  for (size_t i = 0; hasNormals && i < source.normals.size(); ++i)
    p.normals.push_back(Vec3::Normalized(turn * (source.normals[i] * normalScale)));
  if (!p.vertices.empty()) {
    auto [lo, hi] = std::minmax_element(p.vertices.begin(), p.vertices.end(),
                                        [](const Vector3& a, const Vector3& b) { return a.z < b.z; });
    p.zMin = lo->z;
    p.zMax = hi->z;
  }
  return p;
}

}  // namespace

void SplineMesh::SetMeshLoader(MeshLoader loader) {
  Loader() = std::move(loader);
}

void SplineMesh::SetSize(float value) {
  size = value;
  Rebuild();
}

SplineMeshChannel* SplineMesh::GetChannel(int index) {
  if (index < 0 || index >= ChannelCount()) return nullptr;
  return &channels[static_cast<size_t>(index)];
}

void SplineMesh::SetCount(int channel, int count) {
  if (SplineMeshChannel* c = GetChannel(channel)) {
    c->count = count;
    Rebuild();
  }
}

void SplineMesh::SetAutoCount(int channel, bool on) {
  if (SplineMeshChannel* c = GetChannel(channel)) {
    c->autoCount = on;
    Rebuild();
  }
}

// A null result means the definition is skipped: silently with no path, with a log line when there
// is no loader or it finds nothing. A LoadError is thrown on with the object's hierarchy path in
// front; other exceptions pass through unchanged.
std::shared_ptr<Mesh> SplineMesh::ResolveSource(const SplineMeshDefinition& def) const {
  if (def.source) return def.source;
  if (def.mesh.empty()) return nullptr;
  std::shared_ptr<Mesh> found;
  try {
    found = Loader() ? Loader()(def.mesh) : nullptr;
  } catch (const LoadError& e) {
    // The mesh is loaded when the road is first built, long after the file that names it was
    // read: say which object asks for it.
    std::string path = Name();
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
      path = t->GetGameObject()->name + "/" + path;
    throw LoadError(path + ": SplineMesh: mesh '" + def.mesh + "': " + e.what());
  }
  if (!found) LogF("SplineMesh '", Name(), "': cannot load mesh '", def.mesh, "'; left out");
  return found;
}

void SplineMesh::LoadSources() const {
  for (const SplineMeshChannel& channel : channels)
    for (const SplineMeshDefinition& def : channel.meshes) ResolveSource(def);
}

// Not const because autoCount writes the count it works out back into the channel.
void SplineMesh::Generate(const SplineComputer& s, MeshBuilder& out) {
  for (SplineMeshChannel& channel : channels) AppendChannel(channel, s, out);
}

void SplineMesh::AppendChannel(SplineMeshChannel& channel, const SplineComputer& s, MeshBuilder& out) const {
  std::vector<std::shared_ptr<Mesh>> sources;
  std::vector<Piece> pieces;
  for (const SplineMeshDefinition& def : channel.meshes) {
    std::shared_ptr<Mesh> m = ResolveSource(def);
    // A skipped definition leaves no gap, as the remaining pieces take turns over the whole range.
    if (!m || m->vertices.empty()) continue;
    pieces.push_back(Prepare(*m, def));
    sources.push_back(std::move(m));  // keeps a loaded mesh alive while its piece is read
  }
  auto [from, to] = ClipRange(channel.clipFrom, channel.clipTo);
  if (pieces.empty() || to <= from) return;

  if (channel.autoCount) {
    double pieceLength = 0.0;
    // Uses the average length, since every copy gets an equal share of the range. Pieces of 2 and
    // 4 average 3, so a range of 10 gives 3 copies of about 3.33 each. The cap of 1e9 keeps the
    // rounded value within an int, and pieces flat in z give one copy.
    for (const Piece& p : pieces) pieceLength += p.zMax - p.zMin;
    pieceLength /= static_cast<double>(pieces.size());
    double range = s.CalculateLength(from, to);
    channel.count = pieceLength > 0.0
                        ? std::max(1, static_cast<int>(std::lround(std::min(range / pieceLength, 1e9))))
                        : 1;
  }
  // Has to precede the cast to size_t below, where a negative count would turn into a huge one.
  if (channel.count <= 0) return;
  // A runaway count (a tiny piece on a long road, a typo in the data) would eat the memory; past a
  // sane size fewer, longer copies cover the same range, with a log line.
  size_t vertsPerCopy = 0;
  for (const Piece& p : pieces) vertsPerCopy = std::max(vertsPerCopy, p.vertices.size());
  // The division is sound because empty meshes were skipped above. With 1000 vertices in the
  // largest piece, 4194304 / 1000 allows 4194 copies. channel.count keeps the requested number.
  int copies = static_cast<int>(
      std::min<size_t>({static_cast<size_t>(channel.count), kMaxCopies, kMaxVertices / vertsPerCopy}));
  if (copies < channel.count)
    LogF("SplineMesh '", Name(), "': ", channel.count, " copies are too many; building ", copies,
         " longer ones");

  const Transform* own = GetTransform();
  SplineSample sample;
  for (int copy = 0; copy < copies; ++copy) {
    const Piece& piece = pieces[static_cast<size_t>(copy) % pieces.size()];
    const Mesh& src = *piece.source;
    double span = (to - from) / copies;
    double start = from + span * copy;
    float depth = piece.zMax - piece.zMin;
    const Vector3& offset = piece.def->offset;
    // Taken before this copy adds its vertices; its triangle indices start from here.
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < piece.vertices.size(); ++i) {
      const Vector3& v = piece.vertices[i];
      // A piece without depth sits in the middle of its share.
      double along = depth > 0.0f ? (v.z - piece.zMin) / depth : 0.5;
      // With 4 copies over 0 to 1, copy 1 starts at 0.25 and a vertex halfway along it samples
      // 0.375. The min stops rounding from passing the clip end.
      double percent = std::min(to, start + span * along);
      s.Evaluate(percent, sample);
      float scale = sample.size * size;
      // The vertex's z is already spent on the percent, so only the offset moves along forward.
      // Offsets are not multiplied by the size.
      Vector3 world = sample.position + sample.right * (v.x * scale + offset.x) +
                      sample.up * (v.y * scale + offset.y) + sample.forward * offset.z;
      Vector3 normal(0.0f);
      if (!piece.normals.empty()) {
        const Vector3& n = piece.normals[i];
        normal = sample.right * n.x + sample.up * n.y + sample.forward * n.z;
        if (own) normal = own->InverseTransformDirection(normal);
      }
      Vector2 texcoord = i < src.uv.size() ? src.uv[i] : Vector2(0.0f);
      Color color = (i < src.colors.size() ? src.colors[i] : Color::White()) * sample.color;
      out.Add(own ? own->InverseTransformPoint(world) : world, normal, texcoord, percent, color);
    }
    // One piece without normals sets this for the whole builder, not just for its own copy.
    if (piece.normals.empty()) out.recalculateNormals = true;
    // A mirroring scale turns the triangles inside out; swapping two corners turns them back.
    const Vector3& sc = piece.def->scale;
    // Two negative factors amount to a half turn, not a mirror, so the sign of the product
    // decides.
    bool mirrored = sc.x * sc.y * sc.z < 0.0f;
    for (int sub = 0; sub < src.SubMeshCount(); ++sub) {
      std::vector<uint32_t>& tris = out.Triangles(sub);
      const std::vector<uint32_t>& in = src.GetTriangles(sub);
      for (size_t t = 0; t + 2 < in.size(); t += 3) {
        uint32_t a = in[t], b = in[t + 1], c = in[t + 2];
        auto n = static_cast<uint32_t>(piece.vertices.size());
        // An index past this piece would otherwise join the triangle to another copy's vertices.
        if (a >= n || b >= n || c >= n) continue;
        if (mirrored) std::swap(b, c);
        tris.insert(tris.end(), {base + a, base + b, base + c});
      }
    }
  }
}

}  // namespace engine
