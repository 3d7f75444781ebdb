/*
 * Enters two component classes in the shared ComponentRegistry, each under a string equal to its
 * class name.
 */
#include "platform/anim/Register.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
  ComponentRegistry::Get().Register<Animator>("Animator");
  ComponentRegistry::Get().Register<Animation>("Animation");
}

}  // namespace engine
