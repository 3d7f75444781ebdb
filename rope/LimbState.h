#pragma once
// Which limbs of the figure are torn, as the runner's damage poses read them. The rope figure
// reports it; the runner's animator turns it into a pose.

namespace game {

struct LimbState {
  bool leftKneeDead = false;
  bool rightKneeDead = false;
  bool leftForearmDead = false;
  bool rightForearmDead = false;
  // How far forward (z in the animated object's frame) one limb of each leg stands.
  float leftLegForward = 0.0f;
  float rightLegForward = 0.0f;
  // Which of those limbs have let their bones go (a torn limb keeps its bone until it is empty).
  bool leftKneeReleased = false;
  bool rightKneeReleased = false;
  bool leftForearmReleased = false;
  bool rightForearmReleased = false;
};

}  // namespace game
