/*
 * Turns each assigned wheel by this frame's share of its spin, skipping empty slots.
 */
#include "runners/WheelRotator.h"

#include "platform/core/Time.h"

namespace game {

void WheelRotator::RotateWheels(float rotateSpeed) {
  // 8 turns per second over 0.02 s give -57.6 degrees.
  float degrees = -(engine::Time::DeltaTime() * rotateSpeed * 360.0f);
  for (auto& wheel : wheels)
    if (wheel) wheel->Rotate(engine::Vector3(0.0f, 0.0f, degrees), engine::Space::Self);
}

}  // namespace game
