#include "services/RewardedVideoManager.h"

#include "core/GameManager.h"
#include "platform/core/PlayerPrefs.h"
#include "runners/CharacterManager.h"
#include "services/Ads_Manager.h"
#include "ui/UIManager.h"

namespace game {

void RewardedVideoManager::Describe(engine::Fields<RewardedVideoManager>& f) {
  f.Method("SimpleRevive", &RewardedVideoManager::SimpleRevive)
      .Method("SkipLevel", &RewardedVideoManager::SkipLevel)
      .Method("Collectx2", &RewardedVideoManager::Collectx2)
      .Method("AddSkinProgress", &RewardedVideoManager::AddSkinProgress)
      .Method("StartWithMoto", &RewardedVideoManager::StartWithMoto);
}

void RewardedVideoManager::SimpleRevive() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level, [] {
    GameManager* gm = GameManager::agent.Get();
    if (gm && gm->characterManager) gm->characterManager->Revive();
  });
}

void RewardedVideoManager::SkipLevel() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level, [] {
    engine::PlayerPrefs::SetInt("LEVEL", engine::PlayerPrefs::GetInt("LEVEL", 0) + 1);
    if (GameManager::agent) GameManager::agent->Restart(false);
  });
}

void RewardedVideoManager::Collectx2() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::End_Level_Winnings, [] {
    if (UIManager::agent) UIManager::agent->CollectGemsX2();
  });
}

void RewardedVideoManager::AddSkinProgress() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skin_Progression, [] {
    if (UIManager::agent) UIManager::agent->RewardMoreProgression();
  });
}

void RewardedVideoManager::StartWithMoto() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::StartWithMoto, [] {
    GameManager* gm = GameManager::agent.Get();
    if (gm && gm->characterManager) gm->characterManager->StartWithMoto(true);
  });
}

}  // namespace game
