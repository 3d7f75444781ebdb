#pragma once
// The three ways a scene manager claims its static `agent` when it is created.

#include "platform/core/GameObject.h"

namespace engine {

enum class SingletonPolicy {
  ReplaceOlder,  // the newest instance wins; the older component is destroyed
  KeepFirst,     // the first instance stays; a later one destroys its own object
  TakeNewest,    // the newest instance is published; the older one is left alone
};

// Call from Awake. Returns false when `self` gave way (KeepFirst with an existing instance).
template <class T>
bool ClaimSingleton(Ref<T>& agent, T* self, SingletonPolicy policy) {
  T* current = agent.Get();
  if (current && current != self) {
    switch (policy) {
      case SingletonPolicy::ReplaceOlder:
        Destroy(static_cast<Component*>(current));
        break;
      case SingletonPolicy::KeepFirst:
        Destroy(self->GetGameObject());
        return false;
      case SingletonPolicy::TakeNewest:
        break;
    }
  }
  agent.Reset(self);
  return true;
}

}  // namespace engine
