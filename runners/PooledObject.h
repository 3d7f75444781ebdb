#pragma once
// A group of yarn pickups, one per child spot, taken from the object pools on the first frame.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class PooledObject : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<PooledObject>&) {}

 protected:
  void Start() override;
};

}  // namespace game
