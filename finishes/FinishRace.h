#pragma once
// The race chest: the runner who reaches it first turns round, dances and opens the chest, and the
// level is won (or, on a bonus level that ends in a race chest, won with the bonus values). A
// runner who arrives second only cries: the opponent's own finish has already lost the level.

#include "finishes/FinishHandler.h"

namespace game {

class BonusBox;

class FinishRace : public FinishHandler {
 public:
  engine::Ref<BonusBox> box;

  void OnEngage() override;

  static void Describe(engine::Fields<FinishRace>& f);

 private:
  void StopTheRunner(CharacterManager& manager);
  void Celebrate(CharacterManager& manager);
};

}  // namespace game
