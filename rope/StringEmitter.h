#pragma once
// The point of a limb that drops rope nodes as it unwinds. Stand-in until the rope figure is
// built: the pool reads its limb.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "rope/StringPart.h"

namespace game {

class StringEmitter : public engine::Behaviour {
 public:
  engine::Ref<StringPart> stringPart;
  static void Describe(engine::Fields<StringEmitter>& f) {
    f.Field("stringPart", &StringEmitter::stringPart);
  }
};

}  // namespace game
