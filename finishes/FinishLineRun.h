#pragma once
// The score lanes the yarn ball rolls over, in order along +z. They stand grey until the ball
// lights them in their gradient colour; the last lane lit (1-based) is the bonus level's gem
// reward. Final chests wait behind the lanes, and gem groups may be shown for the roll.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

class BonusBox;

class FinishLineRun : public engine::Behaviour {
 public:
  // The lanes; each has a mesh renderer, and a first child, if any, carries its world text label.
  std::vector<engine::Ref<engine::Transform>> contentB;
  // Lane i of n takes the colour at i / (n - 1) (a single lane the colour at 0).
  engine::Gradient myGradientB;
  engine::Ref<BonusBox> finalBox2;
  engine::Ref<BonusBox> finalBox3;
  // 1-based index of the last lane lit.
  int currentReward = 0;
  // Bonus gem groups: the first child of each is shown by Engage and hidden by ResetMe.
  std::vector<engine::Ref<engine::GameObject>> secondGems;

  // Lights lane `siblingIndex` (the rolling ball touched it).
  void ColorLane(int siblingIndex);
  // Greys every lane again and closes the final chests (the soft reset).
  void ResetMe();
  void Engage();
  // Relabels the lanes with the gems each pays at the income upgrade's level.
  void UpdateTexts();

  engine::Color LaneColor(int lane) const;
  // The grey a lane stands in before it is lit: its colour's brightness, kept between 0.55 and 0.75.
  static float LaneGrey(const engine::Color& laneColor);

  static void Describe(engine::Fields<FinishLineRun>& f);

 protected:
  void Start() override;

 private:
  void GreyLanes();
  void ShowSecondGems(bool show);
};

}  // namespace game
