#pragma once
// Marks a gem, and the spinner that turns registered gems about their own up axis. The newest
// spinner wins.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

class Gem : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<Gem>&) {}
};

class GemSpinner : public engine::Behaviour {
 public:
  static inline engine::Ref<GemSpinner> agent;
  std::vector<engine::Ref<engine::Transform>> gems;

  void AddGem(engine::Transform* t) { gems.emplace_back(t); }
  void _Update() {
    for (const auto& g : gems)
      if (g) g->Rotate(g->Up() * 180.0f * engine::Time::DeltaTime(), engine::Space::World);
  }
  static void Describe(engine::Fields<GemSpinner>&) {}

 protected:
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder); }
};

}  // namespace game
