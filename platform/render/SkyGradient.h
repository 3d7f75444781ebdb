#pragma once
// A sky's gradient for every camera that clears to the skybox: while its object is active, the
// scene's skybox draws these colours (a copy of the skybox material takes them, so the shared
// material asset keeps its authored ones). Put it on a theme's sky object and the theme's sky
// shows behind the menu, the finishes and the siege as well as on the running camera's sky plane.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {

class SkyGradient : public Behaviour {
 public:
  Color skyColor{0.45f, 0.72f, 0.95f, 1.0f};
  Color horizonColor{0.85f, 0.93f, 0.98f, 1.0f};
  Color groundColor{0.7f, 0.8f, 0.75f, 1.0f};

  // Gives the current render settings' skybox these colours.
  void Apply() const;

  static void Describe(Fields<SkyGradient>& f);

 protected:
  void OnEnable() override { Apply(); }
};

}  // namespace engine
