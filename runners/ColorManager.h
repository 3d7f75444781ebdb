#pragma once
// The pickups' colour palette. Stand-in until the track objects are built.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace game {

enum class Colors { Blue, Red, Green };
ENGINE_ENUM_NAMES(Colors, "Blue", "Red", "Green")

class ColorManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ColorManager> agent;
  std::vector<engine::Color> colors;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder); }
  static void Describe(engine::Fields<ColorManager>& f) { f.Field("colors", &ColorManager::colors); }
};

}  // namespace game
