#pragma once
// Holds the mesh an object shows. Generated meshes (the spline road, rope tubes) arrive through
// MeshReceiver.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/MeshReceiver.h"
#include "platform/render/Primitives.h"

namespace engine {

class MeshFilter : public Component, public MeshReceiver {
 public:
  // The mesh shared with others (a primitive, a generated mesh).
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ownsCopy_ = false;
  }
  // This filter's own copy, made on first access, so editing it leaves the shared one alone.
  const std::shared_ptr<Mesh>& GetMesh();
  void SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ownsCopy_ = true;
  }

  void ReceiveMesh(const std::shared_ptr<Mesh>& mesh) override { SetMesh(mesh); }

  static void Describe(Fields<MeshFilter>& f);

 private:
  std::shared_ptr<Mesh> mesh_;
  bool ownsCopy_ = false;
};

}  // namespace engine
