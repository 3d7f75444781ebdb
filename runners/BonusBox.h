#pragma once
// A reward box or chest of the finishes, tagged "Bonus Box": it shows its gem reward and opens
// when the runner or the race finish reaches it.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/WorldText.h"

namespace game {

class BonusBox : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> myAnimator;
  int myReward = 0;
  bool isFinalChest = false;
  bool shouldAddScore = false;
  engine::Ref<engine::WorldText> myText;

  void OpenBox();
  void ResetMe();
  void UpdateText();

  static void Describe(engine::Fields<BonusBox>& f);

 protected:
  void Start() override;
};

}  // namespace game
