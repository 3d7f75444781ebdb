#pragma once
// Game time, read anywhere through the running `Runtime`.

namespace engine {
namespace Time {
// Inside fixed updates and the physics step this is the fixed step.
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
void SetFixedDeltaTime(float step);
float Time();
float UnscaledTime();
float FixedTime();
int FrameCount();
float TimeScale();
// The one pause switch: 0 stops fixed steps, scaled waits and scaled tweens.
void SetTimeScale(float scale);
float MaximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
bool InFixedTimeStep();
}  // namespace Time
}  // namespace engine
