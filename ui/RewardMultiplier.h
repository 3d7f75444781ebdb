#pragma once
// The multiplier needle on the results' video button: it swings back and forth over the
// multiplier labels, and the gem amount on the button follows the label under it; stopping it
// fixes the multiplier that the video's reward pays.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace game {

class RewardMultiplier : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> multiplierTextes;
  engine::Ref<engine::Transform> knots;
  std::vector<int> multipliers{2, 3, 5, 3, 2};
  engine::Ref<engine::ui::Text> rewardButtonText;
  engine::Ref<engine::GameObject> multiplierRoot;
  engine::tween::Tween tween;
  int currentIndex = 0;

  void AnimateMe();
  void StopTween();
  // The needle at swing position v (0 to 1): the label under it, the amount, the angle.
  void ShowAt(float v);
  // The label under the needle at swing position v, with `labels` labels.
  static int IndexAt(float v, int labels);
  static float GetObjectRotation(const engine::Transform* obj);

  static void Describe(engine::Fields<RewardMultiplier>& f);

 protected:
  void OnDestroy() override;
};

}  // namespace game
