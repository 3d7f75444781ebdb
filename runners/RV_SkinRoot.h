#pragma once
// The spot where the level's rewarded-video skin pickup appears. It moves the pickup here at the
// first frame and shows it only while a video can be watched and it has not been taken in this
// level.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class RV_SkinRoot : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<RV_SkinRoot>&) {}

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
