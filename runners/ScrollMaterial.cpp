#include "runners/ScrollMaterial.h"

#include "platform/core/Time.h"

namespace game {

void ScrollMaterial::Update() {
  scroll += engine::Time::DeltaTime() * speed;
  if (!_meshRenderer) return;
  // Its own instance: the other renderers sharing the material keep still.
  if (auto material = _meshRenderer->GetMaterial())
    material->SetVector("_BaseMap_ST", engine::Vector4(1.0f, 1.0f, 0.0f, -scroll));
}

}  // namespace game
