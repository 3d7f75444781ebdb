#pragma once
// Start-up: the boot scene's loaders, the object groups of the A/B switch and the connectivity
// guard.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The boot scene's loader: starts the tweens, notifications and the publisher SDK, and once the SDK
// is ready sets the A/B switch from "BalanceStartStop" and loads the game scene.
class _Init : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Slider> loadingBar;
  static void Describe(engine::Fields<_Init>& f);

 protected:
  void Start() override;

 private:
  engine::Routine LoadGameScene();
};

// The analytics-variation loader: picks scene 1 or 2 by the cached or remote variation.
class GameAnalitycsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<GameAnalitycsManager> agent;
  bool isABTest = false;
  int defaultSceneId = 1;
  engine::Ref<engine::ui::Text> debugStatus;
  int timeout = 0;
  std::string variation = "b";

  static void Describe(engine::Fields<GameAnalitycsManager>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine ChooseVariation();
  void SetStatus(const std::string& text);
};

// Loads the variation scene on top of the scenes already loaded.
class GameLoader : public engine::Behaviour {
 public:
  int defaultSceneID = 2;
  static void Describe(engine::Fields<GameLoader>& f);

 protected:
  void Start() override;
};

// Shows one of two authored groups of objects by the A/B switch.
class RESCUE_MANAGER : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> objectsA;
  std::vector<engine::Ref<engine::GameObject>> objectsB;
  static void Describe(engine::Fields<RESCUE_MANAGER>& f);

 protected:
  void Start() override;
};

// Checks the connection once a second; it never interrupts play.
class NetGuard : public engine::Behaviour {
 public:
  static inline engine::Ref<NetGuard> agent;
  bool isConnected = true;
  void StartChecking();

 protected:
  void Awake() override;

 private:
  engine::Routine Check();
  bool checking_ = false;
};

}  // namespace game
