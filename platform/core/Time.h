#pragma once
// Game time, read anywhere through the running `Runtime`.

namespace engine {
namespace Time {
// Inside fixed updates and the physics step this is the fixed step.
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float step);
float time();
float unscaledTime();
float fixedTime();
int frameCount();
float timeScale();
// The one pause switch: 0 stops fixed steps, scaled waits and scaled tweens.
void SetTimeScale(float scale);
float maximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
bool inFixedTimeStep();
}  // namespace Time
}  // namespace engine
