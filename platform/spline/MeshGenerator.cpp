#include "platform/spline/MeshGenerator.h"

#include "platform/core/GameObject.h"
#include "platform/spline/MeshBuilder.h"

namespace engine {

void MeshGenerator::Awake() {
  SplineUser::Awake();
  BuildNow();
}

void MeshGenerator::Start() {
  HandToReceivers(gameObject(), mesh_);
}

void MeshGenerator::BuildNow() {
  MeshBuilder builder;
  if (const SplineComputer* s = spline.Get()) Generate(*s, builder);
  builder.WriteTo(*mesh_);
  HandToReceivers(gameObject(), mesh_);
}

}  // namespace engine
