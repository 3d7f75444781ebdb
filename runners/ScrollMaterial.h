#pragma once
// A scrolling texture: the renderer's own material slides its base map along v.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Renderer.h"

namespace game {

class ScrollMaterial : public engine::Behaviour {
 public:
  engine::Ref<engine::Renderer> _meshRenderer;
  float speed = 1.0f;
  float scroll = 0.0f;

  static void Describe(engine::Fields<ScrollMaterial>& f) {
    f.Field("_meshRenderer", &ScrollMaterial::_meshRenderer).Field("speed", &ScrollMaterial::speed);
  }

 protected:
  void Update() override;
};

}  // namespace game
