#pragma once
// Shows or hides an object that an authored reference may leave unset: a missing object is skipped.

#include "platform/core/GameObject.h"

namespace engine {

inline void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace engine
