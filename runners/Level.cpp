#include "runners/Level.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/spline/SplineMesh.h"

namespace game {

void Level::Awake() {
  auto* road = GetComponent<engine::SplineMesh>();
  if (!road) {
    engine::LogF("Level '", Name(), "': no spline mesh on the track object; nothing to set");
    return;
  }
  for (engine::SplineMeshChannel& channel : road->channels) {
    if (channel.meshes.empty()) continue;
    channel.meshes[0].offset = engine::Vector3(0.0f, -0.5f, 0.0f);
    channel.meshes[0].scale = engine::Vector3(1.0f, 3.0f, 1.0f);
  }
  // A road that has not started yet builds with these; one built already needs building again.
  if (road->GetMesh()->VertexCount() > 0) road->Rebuild();
}

void Level::Describe(engine::Fields<Level>& f) {
  f.Field("startColor", &Level::startColor).Field("isBonusLevel", &Level::isBonusLevel);
}

}  // namespace game
