#pragma once
// Stand-in until the rewarded videos are built: keeps the singleton and whether a video is available.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  static inline bool isRVAvailable = true;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void ResetMe() {}
};

}  // namespace game
