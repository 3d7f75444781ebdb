/*
 * Each function reads or writes one field of the record that `Runtime::Get().Time()` returns;
 * nothing is kept here, so a value set is what the next read gives.
 */
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace engine::Time {

float DeltaTime() {
  return Runtime::Get().Time().deltaTime;
}
float UnscaledDeltaTime() {
  return Runtime::Get().Time().unscaledDeltaTime;
}
float FixedDeltaTime() {
  return Runtime::Get().Time().fixedDeltaTime;
}
// A step of zero or less would never advance fixed time, so it becomes 0.02 seconds.
void SetFixedDeltaTime(float step) {
  Runtime::Get().Time().fixedDeltaTime = step > 0.0f ? step : 0.02f;
}
float Time() {
  return Runtime::Get().Time().time;
}
float UnscaledTime() {
  return Runtime::Get().Time().unscaledTime;
}
float FixedTime() {
  return Runtime::Get().Time().fixedTime;
}
int FrameCount() {
  return Runtime::Get().Time().frameCount;
}
float TimeScale() {
  return Runtime::Get().Time().timeScale;
}
// Negative scales become 0, so -1 pauses rather than running time backwards.
void SetTimeScale(float scale) {
  Runtime::Get().Time().timeScale = scale < 0.0f ? 0.0f : scale;
}
float MaximumDeltaTime() {
  return Runtime::Get().Time().maximumDeltaTime;
}
void SetMaximumDeltaTime(float seconds) {
  Runtime::Get().Time().maximumDeltaTime = seconds;
}
bool InFixedTimeStep() {
  return Runtime::Get().Time().inFixedStep;
}

}  // namespace engine::Time
