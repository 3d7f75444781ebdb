/*
 * Free functions that give game code access to the physics world of the running runtime. Each one
 * looks the world up and forwards to it, so settings and query results come from there and the
 * only state kept here is a scratch list per thread. Queries that return a vector build a new one
 * per call, while the overlap variants that fill a span collect into the scratch list and then
 * copy out what fits.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::Physics {

PhysicsWorld& World() {
  // Looked up anew on each call, so no pointer kept here can outlive a runtime.
  return Runtime::Get().Service<PhysicsWorld>();
}

Vector3 Gravity() {
  return World().Gravity();
}
void SetGravity(const Vector3& g) {
  // The world also hands the new value to its non-kinematic bodies that use gravity, so it affects
  // more than bodies added later.
  World().SetGravity(g);
}
bool QueriesHitTriggers() {
  return World().queriesHitTriggers;
}
void SetQueriesHitTriggers(bool on) {
  // Affects later queries left at UseGlobal; those passing Ignore or Collide are not governed by
  // it.
  World().queriesHitTriggers = on;
}
void SyncTransforms() {
  World().SyncTransforms();
}

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             uint32_t layerMask, QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction triggers) {
  // The world still needs somewhere to write the hit; this one is dropped and only the yes or no
  // is returned.
  RaycastHit hit;
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction triggers) {
  return World().Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  World().RaycastAll(ray.origin, ray.direction, hits, maxDistance, layerMask, triggers);
  return hits;
}

int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, uint32_t layerMask,
                    QueryTriggerInteraction triggers) {
  // The span carries its own size, which is the limit on how many hits can be written.
  return World().RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, triggers);
}

bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                QueryTriggerInteraction triggers) {
  // The world takes the radius between origin and direction, unlike the ray overload's order.
  return World().SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

namespace {
// The non-allocating overlaps share one scratch list per thread.
std::vector<Collider*>& Scratch() {
  // The list keeps its capacity between calls, so repeated overlaps stop allocating once it is
  // large enough. The next such query on the same thread reuses it, so its contents must be copied
  // out before returning.
  thread_local std::vector<Collider*> scratch;
  return scratch;
}

int CopyOut(const std::vector<Collider*>& found, std::span<Collider*> results) {
  // The smaller size wins: 5 found with room for 3 copies the first 3 and returns 3, while 2 found
  // with room for 8 writes 2 and leaves the other 6 entries as they were. A full span therefore
  // does not tell whether more were found.
  size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return static_cast<int>(n);
}
}  // namespace

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                     QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  World().OverlapSphere(center, radius, found, layerMask, triggers);
  return found;
}

int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                          uint32_t layerMask, QueryTriggerInteraction triggers) {
  // The span's size is not passed on, so it limits the copy and not the search.
  World().OverlapSphere(center, radius, Scratch(), layerMask, triggers);
  return CopyOut(Scratch(), results);
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation, uint32_t layerMask,
                                  QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  World().OverlapBox(center, halfExtents, orientation, found, layerMask, triggers);
  return found;
}

int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                       const Quaternion& orientation, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Orientation comes after the results in this signature so that it can have a default, but the
  // world expects it before the list.
  World().OverlapBox(center, halfExtents, orientation, Scratch(), layerMask, triggers);
  return CopyOut(Scratch(), results);
}

}  // namespace engine::Physics
