#pragma once
// Small aids for testing and authoring that the game's own code never calls: quitting on the back
// key, a ball to roll around a test scene, the hammer-reward table in the log, and a tool that
// clears hidden children out of authored roots.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

// Quits the app when the back key (Escape) is pressed.
class Quit : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<Quit>&) {}

 protected:
  void Update() override;
};

// Rolls its own rigid body with the arrow axes: a torque of (horizontal, 0, vertical) x Speed x
// frame time each frame.
class PlayerController : public engine::Behaviour {
 public:
  float Speed = 0.0f;
  static void Describe(engine::Fields<PlayerController>& f);

 protected:
  void Update() override;
};

// Logs the hammer reward of levels 1 to 29 at full progress, for checking the balance curve. Only
// developers see it: in a player's build it writes nothing.
class DebugRewards : public engine::Behaviour {
 public:
  void Log();
  static void Describe(engine::Fields<DebugRewards>& f);
};

// Destroys the inactive direct children of each root, last to first, at once.
class Destroyer : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> roots;
  void DestroyInactiveChilds();
  static void Describe(engine::Fields<Destroyer>& f);
};

// With the developers' debug view on: puts the emitter of its parent limb at `percent` of the
// limb and marks its own position with a small sphere.
class EmitterDebugger : public engine::Behaviour {
 public:
  float percent = 0.0f;
  static void Describe(engine::Fields<EmitterDebugger>& f);

 protected:
  void LateUpdate() override;
};

// Gives every limb of `figure` an EmitterDebugger at `percent` as the figure wakes, so the debug
// view marks the limbs of the runner a developer is watching.
class EmitterDebugRig : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> figure;
  float percent = 1.0f;
  static void Describe(engine::Fields<EmitterDebugRig>& f);

 protected:
  void Start() override;
};

// With the developers' debug view on: gives its mesh (its own copy) bounds 50000 out on every
// axis around its position, so no view and no layer distance ever culls it.
class FrustrumCullindDisabler : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<FrustrumCullindDisabler>&) {}

 protected:
  void Update() override;

 private:
  bool applied_ = false;
};

// The developer panel's switch for the debug view (lines and spheres drawn over the scene). It
// does nothing without developer tools.
class DebugViewToggle : public engine::Behaviour {
 public:
  void Toggle();
  static void Describe(engine::Fields<DebugViewToggle>& f);
};

// Has no behaviour; kept so scenes that carry it load.
class GameConsole : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<GameConsole>&) {}
};

}  // namespace game
