#pragma once
// The quality panel: switches tracked objects on and off, sets how far the virtual cameras draw
// from the draw-distance slider (slider value x 1000 units), and lowers the rope tube's sampling
// when the quality chooser has fallen to its lowest level.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Slider.h"

namespace game {

class GameQualityComander : public engine::Behaviour {
 public:
  // The rope tube's samples a ring at the lowest quality level.
  static constexpr int kLowRopeSamples = 25;

  std::vector<engine::Ref<engine::GameObject>> trackedObjects;
  std::vector<engine::Ref<engine::VirtualCamera>> virtaulCameras;
  engine::Ref<engine::ui::Slider> drawDistanceSlider;

  // Toggles trackedObjects[id]; an id out of range or a destroyed object is ignored.
  void SetObject(int id);
  void SetVirtualCameras();
  void SetLow();
  void SetLowQualityMeshes() {}

  static void Describe(engine::Fields<GameQualityComander>& f);

 protected:
  // The slider's changes set the cameras' far clip (a slider raises no authored events).
  void Start() override;
};

}  // namespace game
