#pragma once
// The spots where the level's rewarded-video pickups appear: the bike (or the skateboard, with
// isSkate) and the skin. Each moves its pickup here at the first frame and shows it only while a
// video can be watched and it has not been taken in this level.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class RV_BikeRoot : public engine::Behaviour {
 public:
  bool isSkate = false;
  static void Describe(engine::Fields<RV_BikeRoot>& f) { f.Field("isSkate", &RV_BikeRoot::isSkate); }

 protected:
  void Start() override;
  void Update() override;
};

class RV_SkinRoot : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<RV_SkinRoot>&) {}

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
