#pragma once

namespace engine {
// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider by name.
void RegisterPhysicsComponents();
}  // namespace engine
