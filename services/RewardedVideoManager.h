#pragma once
// Stand-in until the rewarded videos are built: keeps the singleton, whether a video is available,
// and the placements the screens' buttons call (revive, skip, the x2 collect, skin progress, the vehicle
// start).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace game {

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  static inline bool isRVAvailable = true;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void ResetMe() {}

  void SimpleRevive();
  void SkipLevel();
  void Collectx2();
  void AddSkinProgress();
  void StartWithMoto();

  static void Describe(engine::Fields<RewardedVideoManager>& f);
};

}  // namespace game
