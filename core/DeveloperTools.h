#pragma once
// Whether the developer aids run, and the cheat codes they answer to. They are on in a developer
// build (the ROPE_DEV_TOOLS build option) or with rope-run --dev, and off in a player's build: the
// cheat field then removes itself and a code typed anywhere does nothing.
//
//   game::DeveloperTools::Enable(game::LoadCheatCodes(engine::Project::DataPath("config/dev.json")));
//   if (game::DeveloperTools::Enabled()) ...

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

// The codes live in data/config/dev.json so that no build carries them as text of its own.
struct CheatCodes {
  std::string abSwitch1;      // A/B switch 1, then a hard reset
  std::string abSwitch2;      // A/B switch 2, then a hard reset
  std::string frameRate120;   // target frame rate 120
  std::string showFrameRate;  // the quality chooser's frame-rate counter on screen
};

// Reads {"cheatCodes": {...}}; throws engine::LoadError naming the file and the key for a missing
// or empty code, or a code that is not a string.
CheatCodes LoadCheatCodes(const std::string& file);

class DeveloperTools {
 public:
  static bool Enabled() { return enabled_; }
  static const CheatCodes& Codes() { return codes_; }
  static void Enable(CheatCodes codes);
  // Back to a player's build (tests use it to leave no trace).
  static void Disable();
  // Whether this build was configured with ROPE_DEV_TOOLS.
  static bool DeveloperBuild();

 private:
  static inline bool enabled_ = false;
  static inline CheatCodes codes_;
};

// On the root of anything only developers may see: without developer tools the object is
// destroyed as it wakes, so nothing under it can be found or clicked. With `shownWith` set, the
// object's canvas is drawn (and takes clicks) only while that object is shown: a developer panel
// that belongs to a screen comes and goes with it.
class DeveloperOnly : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> shownWith;

  static void Describe(engine::Fields<DeveloperOnly>& f);

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace game
