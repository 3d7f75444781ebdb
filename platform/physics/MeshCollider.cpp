/*
 * Turns a mesh into the Bullet shape its collider uses, either the convex hull of the vertices or
 * a scaled wrapper around a triangle tree kept in mesh units. The setters only mark the shape as
 * changed; BuildShape does the work later and records the mesh version, which ShapeOutdated
 * compares to notice edits made in place. The tree is cached per mesh and version, so scale
 * changes reuse it. Bounds and closest points are computed from the mesh and the transform
 * directly, not from the built shape.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"

namespace engine {

namespace {
// Hull margins add to the outside of the shape; keep them thin so objects do not float.
constexpr float kHullMargin = 0.01f;

// Closest point to p on triangle abc (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // The dot products place p against the corners and edges: corners a, b and c return themselves,
  // edges return a point along them, and whatever remains projects onto the face.
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Edge ab: with a at the origin, b = (1,0,0), c = (0,1,0) and p = (0.5,-1,0), d1 is 0.5 and d3
  // is -0.5, so the fraction is 0.5 and the result (0.5,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Face case, by barycentric weights: the same triangle with p = (0.25,0.25,1) gives va 0.5, vb
  // 0.25 and vc 0.25, hence (0.25,0.25,0).
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

MeshCollider::MeshCollider() = default;
// Defined here because the header only forward-declares the Bullet types that the unique_ptr
// members must delete.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  // There is no check for the same mesh, so assigning it again still requests a rebuild.
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  ShapeChanged();
}

void MeshCollider::BuildTriangleTree() const {
  // The tree points into triangles_ without owning it, so it must go before the triangles are
  // replaced.
  tree_.reset();
  triangles_ = std::make_unique<btTriangleMesh>(true, false);
  std::vector<uint32_t> indices = mesh_->AllTriangles();
  const auto& v = mesh_->vertices;
  // An incomplete last triple is dropped: 7 indices yield two triangles. Triples that name a
  // missing vertex are skipped as well.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= v.size() || indices[i + 1] >= v.size() || indices[i + 2] >= v.size()) continue;
    triangles_->addTriangle(ToBt(v[indices[i]]), ToBt(v[indices[i + 1]]), ToBt(v[indices[i + 2]]), false);
  }
  // With no usable triangle tree_ stays null, which BuildShape passes on as no shape.
  if (triangles_->getNumTriangles() > 0)
    tree_ = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
  treeMesh_ = mesh_.get();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale, bool dynamicBody) const {
  if (!mesh_ || mesh_->vertices.empty()) {
    // Recording the version here too keeps an empty mesh from counting as outdated until it is
    // edited again.
    builtVersion_ = mesh_ ? mesh_->Version() : 0;
    return nullptr;
  }
  builtVersion_ = mesh_->Version();
  bool hull = convex_ || dynamicBody;
  if (dynamicBody && !convex_ && !warnedDynamic_) {
    warnedDynamic_ = true;
    LogF("MeshCollider on '", Name(), "': a moving body cannot use a triangle mesh; using its convex hull");
  }
  if (hull) {
    auto shape = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, so it runs once after the loop instead of once per
    // vertex.
    for (const Vector3& p : mesh_->vertices) shape->addPoint(ToBt(p), false);
    shape->recalcLocalAabb();
    shape->setMargin(kHullMargin);
    shape->setLocalScaling(ToBt(scale));
    return shape;
  }
  // The version alone cannot identify the tree, since two meshes may share a number; the mesh
  // pointer is compared too.
  if (!tree_ || treeMesh_ != mesh_.get() || builtVersion_ != treeVersion_) {
    BuildTriangleTree();
    treeVersion_ = builtVersion_;
  }
  if (!tree_) return nullptr;
  // The wrapper refers to tree_ without owning it, so the tree has to outlive the shape's use.
  return std::make_unique<btScaledBvhTriangleMeshShape>(tree_.get(), ToBt(scale));
}

Bounds MeshCollider::GetBounds() const {
  if (!mesh_) return Bounds(GetTransform()->Position(), Vec3::zero);
  Bounds local;
  bool first = true;
  for (const Vector3& p : mesh_->vertices) {
    // The first vertex seeds the box, so vertices at x = 5 and x = 7 span 5 to 7 and the origin is
    // not drawn in.
    if (first) local = Bounds(p, Vec3::zero);
    local.Encapsulate(p);
    first = false;
  }
  return local.Transformed(GetTransform()->LocalToWorldMatrix());
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
  if (!mesh_ || mesh_->vertices.empty()) return GetTransform()->Position();
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  if (convex_) {
    // A temporary hull is built from world-space vertices on each call, so the cost grows with the
    // vertex count and the hull's own transform stays identity.
    btConvexHullShape hull;
    for (const Vector3& p : mesh_->vertices) hull.addPoint(ToBt(MultiplyPoint(m, p)), false);
    hull.recalcLocalAabb();
    hull.setMargin(0.0f);
    // A sphere of radius zero stands for the query point; with both margins at zero the distance
    // is measured to the hull itself.
    btSphereShape point(0.0f);
    point.setMargin(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&hull, &point, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA.setIdentity();
    in.m_transformB.setIdentity();
    in.m_transformB.setOrigin(ToBt(position));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // No separation means the point is inside the hull.
    if (!out.m_hasResult || out.m_distance <= 1e-6f) return position;
    // The collector reports the point on B, the query side, with a normal towards the hull. For a
    // face at x = 1 and a query at (3,0,0), the normal (-1,0,0) times distance 2 leads to (1,0,0).
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
  }
  std::vector<uint32_t> indices = mesh_->AllTriangles();
  const auto& v = mesh_->vertices;
  // Returned unchanged when the mesh has no usable triangle.
  Vector3 best = position;
  float bestDistance = Mathf::Infinity;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= v.size() || indices[i + 1] >= v.size() || indices[i + 2] >= v.size()) continue;
    Vector3 q = ClosestOnTriangle(position, MultiplyPoint(m, v[indices[i]]),
                                  MultiplyPoint(m, v[indices[i + 1]]), MultiplyPoint(m, v[indices[i + 2]]));
    // Squared distances order the candidates the same way and save a square root per triangle.
    float d = Vec3::SqrMagnitude(q - position);
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

void MeshCollider::Describe(Fields<MeshCollider>& f) {
  f.Field("isTrigger", &MeshCollider::isTrigger_).Field("convex", &MeshCollider::convex_);
}

}  // namespace engine
