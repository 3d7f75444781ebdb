#pragma once
// Implemented by components that take a generated mesh (the renderer's mesh filter, the physics
// mesh collider): a mesh generator (the spline mesh) hands its result to every component of its
// own object that implements this, without depending on their modules.

#include <memory>

#include "platform/core/Mesh.h"

namespace engine {

class MeshReceiver {
 public:
  virtual ~MeshReceiver() = default;
  virtual void ReceiveMesh(const std::shared_ptr<Mesh>& mesh) = 0;
};

}  // namespace engine
