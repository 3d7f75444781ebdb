#pragma once
// The colour palette by Colors; effects read their particle colour from it. The newest wins.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace game {

// The palette's colours by index.
enum class Colors { Blue, Red, Green };
ENGINE_ENUM_NAMES(Colors, "Blue", "Red", "Green")

class ColorManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ColorManager> agent;
  std::vector<engine::Color> colors;

  static void Describe(engine::Fields<ColorManager>& f);

 protected:
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder); }
};

}  // namespace game
