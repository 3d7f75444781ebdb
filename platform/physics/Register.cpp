/*
 * Ties each physics component class to a string key in the registry that ComponentRegistry::Get()
 * returns, so it has to run before those names are looked up.
 */
#include "platform/physics/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<Rigidbody>("Rigidbody");
  r.Register<BoxCollider>("BoxCollider");
  r.Register<SphereCollider>("SphereCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  r.Register<MeshCollider>("MeshCollider");
}

}  // namespace engine
