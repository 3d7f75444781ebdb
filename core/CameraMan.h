#pragma once
// The action cameras: authored virtual cameras of the render rig, one per ActionCameraType, each
// switched by showing or hiding its object; the brain on the main camera blends to the
// highest-priority one shown.

#include <vector>

#include "core/CameraMovement.h"
#include "core/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace game {

class CameraMan : public engine::Behaviour {
 public:
  static inline engine::Ref<CameraMan> agent;
  // Indexed by ActionCameraType.
  std::vector<engine::Ref<engine::GameObject>> cameras;
  // A second view of the roll finish's lanes, shown by the lanes when they first appear.
  engine::Ref<engine::GameObject> cameraRollB;

  void SetCamera(ActionCameraType type, bool activeStatus);
  // The running and main-menu cameras on, every other one off (the soft reset).
  void ResetCameras();
  bool IsOn(ActionCameraType type) const;

  static void Describe(engine::Fields<CameraMan>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
