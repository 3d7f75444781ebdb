/*
 * Turns the pivot in step with frame time, so the rate is independent of frame rate: at speed 2, a
 * 0.02 second frame adds 14.36 degrees.
 */
#include "runners/RoundSpiral.h"

#include "platform/core/Time.h"

namespace game {

void RoundSpiral::Update() {
  if (pivot) pivot->Rotate(engine::Vector3(0.0f, 359.0f * engine::Time::DeltaTime() * rotationSpeed, 0.0f));
}

}  // namespace game
