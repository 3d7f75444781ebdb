#pragma once
// A collider made from a mesh: a static triangle mesh (ground, the generated road), or the convex
// hull of its vertices. A generated mesh arrives through MeshReceiver, so the spline module's road
// builder hands its result straight to the collider on the same object.
//
// Triangle meshes cannot move with a non-kinematic body; on one, the collider uses the convex hull
// instead and says so once in the log.

#include <memory>

#include "platform/core/Mesh.h"
#include "platform/core/MeshReceiver.h"
#include "platform/physics/Collider.h"

class btTriangleMesh;
class btBvhTriangleMeshShape;

namespace engine {

class MeshCollider : public Collider, public MeshReceiver {
 public:
  MeshCollider();
  ~MeshCollider() override;

  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  bool Convex() const { return convex_; }
  void SetConvex(bool on);

  void ReceiveMesh(const std::shared_ptr<Mesh>& mesh) override { SetSharedMesh(mesh); }

  Bounds GetBounds() const override;
  Vector3 ClosestPoint(const Vector3& position) const override;

  static void Describe(Fields<MeshCollider>& f);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool dynamicBody) const override;
  bool ShapeOutdated() const override { return mesh_ && mesh_->Version() != builtVersion_; }

 private:
  // The unscaled triangle tree, shared by every scaled shape built from it.
  void BuildTriangleTree() const;

  std::shared_ptr<Mesh> mesh_;
  bool convex_ = false;
  mutable std::unique_ptr<btTriangleMesh> triangles_;
  mutable std::unique_ptr<btBvhTriangleMeshShape> tree_;
  mutable const Mesh* treeMesh_ = nullptr;
  mutable uint64_t builtVersion_ = 0;
  mutable uint64_t treeVersion_ = 0;
  mutable bool warnedDynamic_ = false;
};

}  // namespace engine
