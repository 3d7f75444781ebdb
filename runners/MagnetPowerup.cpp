#include "runners/MagnetPowerup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
constexpr int kYarnLayer = 12;
// The share of the remaining way a pulled object covers per second.
constexpr float kPullRate = 13.0f;
}  // namespace

void MagnetPowerup::Describe(engine::Fields<MagnetPowerup>& f) {
  f.Field("attractedObjects", &MagnetPowerup::attractedObjects)
      .Field("attractionPoint", &MagnetPowerup::attractionPoint);
}

void MagnetPowerup::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* g = other.GetGameObject();
  if (g->layer != kYarnLayer && !g->CompareTag("Gem") && !g->CompareTag("Super Rope")) return;
  // An object whose colliders enter one after another is still pulled once per frame.
  engine::Transform* t = g->GetTransform();
  for (const auto& listed : attractedObjects)
    if (listed.Get() == t) return;
  attractedObjects.emplace_back(t);
  engine::LogF("Magnet: '", g->name, "' in range");
}

void MagnetPowerup::_Update() {
  // A lone listed object stays where it is: the magnet pulls two or more.
  if (!GetGameObject()->ActiveInHierarchy() || attractedObjects.size() < 2) return;
  float share = std::clamp(kPullRate * engine::Time::DeltaTime(), 0.0f, 1.0f);
  std::erase_if(attractedObjects, [](const engine::Ref<engine::Transform>& t) {
    return !t || !t->GetGameObject()->ActiveInHierarchy();
  });
  if (!attractionPoint) return;
  if (attractedObjects.size() > pullsLogged_)
    engine::LogF("Magnet: pulling ", attractedObjects.size(), " objects toward the runner");
  pullsLogged_ = attractedObjects.size();
  engine::Vector3 target = attractionPoint->Position();
  for (auto& t : attractedObjects) {
    engine::Vector3 p = t->Position();
    t->SetPosition(p + (target - p) * share);
  }
}

}  // namespace game
