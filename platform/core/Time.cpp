#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace engine::Time {

float deltaTime() { return Runtime::Get().time().deltaTime; }
float unscaledDeltaTime() { return Runtime::Get().time().unscaledDeltaTime; }
float fixedDeltaTime() { return Runtime::Get().time().fixedDeltaTime; }
void SetFixedDeltaTime(float step) { Runtime::Get().time().fixedDeltaTime = step > 0.0f ? step : 0.02f; }
float time() { return Runtime::Get().time().time; }
float unscaledTime() { return Runtime::Get().time().unscaledTime; }
float fixedTime() { return Runtime::Get().time().fixedTime; }
int frameCount() { return Runtime::Get().time().frameCount; }
float timeScale() { return Runtime::Get().time().timeScale; }
void SetTimeScale(float scale) { Runtime::Get().time().timeScale = scale < 0.0f ? 0.0f : scale; }
float maximumDeltaTime() { return Runtime::Get().time().maximumDeltaTime; }
void SetMaximumDeltaTime(float seconds) { Runtime::Get().time().maximumDeltaTime = seconds; }
bool inFixedTimeStep() { return Runtime::Get().time().inFixedStep; }

}  // namespace engine::Time
