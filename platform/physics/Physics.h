#pragma once
// Physics queries and settings of the running runtime's world. Layer masks pick layers by bit
// (LayerMask::GetMask / NameToLayer in platform/core/Project.h); queries see the current poses
// without waiting for a step, and report hits sorted by distance.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

namespace Physics {

inline constexpr uint32_t AllLayers = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast" (layer 2).
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
// Rays and sweeps reach at most this far, however long they were asked to be.
inline constexpr float MaxQueryDistance = 10000.0f;

PhysicsWorld& World();

Vector3 Gravity();
void SetGravity(const Vector3& g);
bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool on);
void SyncTransforms();

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
             uint32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             uint32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   uint32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Writes the nearest hits that fit into `results` and returns their count; allocates nothing
// once the world's scratch has grown to the scene.
int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                    uint32_t layerMask = DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere swept along the ray; the hit's distance is how far its centre travelled.
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                uint32_t layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Writes up to results.size() colliders and returns how many were written.
int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                          uint32_t layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation = Quat::Identity(),
                                  uint32_t layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                       const Quaternion& orientation = Quat::Identity(), uint32_t layerMask = AllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

}  // namespace Physics
}  // namespace engine
