#include "platform/spline/MeshGenerator.h"

#include "platform/core/GameObject.h"
#include "platform/spline/MeshBuilder.h"

namespace engine {

// Built in Start rather than Awake: fields set in code right after AddComponent are in, every
// receiver of the object exists, and it is still before the first physics step and draw.
void MeshGenerator::Start() {
  BuildNow();
}

void MeshGenerator::BuildNow() {
  MeshBuilder builder;
  if (const SplineComputer* s = spline.Get()) Generate(*s, builder);
  builder.WriteTo(*mesh_);
  HandToReceivers(GetGameObject(), mesh_);
}

}  // namespace engine
