/*
 * Labels a reward box and opens or closes it through the animator's "Open" flag. Ordinary boxes
 * get their text in Start; the final chest is skipped there and gets its text from UpdateText.
 */
#include "runners/BonusBox.h"
#include "core/Haptics.h"

#include <string>

#include "core/AudioController.h"
#include "platform/core/PlayerPrefs.h"

namespace game {

namespace {
std::string RewardText(int reward) {
  return "+" + std::to_string(reward) + " <sprite=0>";
}
}  // namespace

void BonusBox::Describe(engine::Fields<BonusBox>& f) {
  f.Field("myAnimator", &BonusBox::myAnimator)
      .Field("myReward", &BonusBox::myReward)
      .Field("isFinalChest", &BonusBox::isFinalChest)
      .Field("shouldAddScore", &BonusBox::shouldAddScore)
      .Field("myText", &BonusBox::myText);
  f.Method("OpenBox", &BonusBox::OpenBox).Method("ResetMe", &BonusBox::ResetMe);
}

void BonusBox::Start() {
  if (isFinalChest) return;
  if (auto* label = GetComponentInChildren<engine::WorldText>(true)) {
    label->text = RewardText(myReward);
    if (!myText) myText.Reset(label);
  }
  // These boxes replace whatever reward was set with 100, after the label has been found, so that
  // myText can already point to it.
  if (shouldAddScore) {
    myReward = 100;
    if (myText) myText->text = "x100";
  }
}

void BonusBox::OpenBox() {
  if (myAnimator) {
    AudioController::PlaySFX(SFX_Type::LevelWin);
    myAnimator->SetBool("Open", true);
  }
  Haptics::Impact(HapticType::Heavy);
}

void BonusBox::ResetMe() {
  if (myAnimator && GetGameObject()->ActiveInHierarchy()) myAnimator->SetBool("Open", false);
}

void BonusBox::UpdateText() {
  // With nothing saved the reward is 1 + 199 = 200; a saved value of 5 gives 204.
  myReward = engine::PlayerPrefs::GetInt("SCORE_LVL", 1) + 199;
  if (myText) myText->text = RewardText(myReward);
}

}  // namespace game
