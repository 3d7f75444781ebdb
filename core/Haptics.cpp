/*
 * Turns a kind of impact into a vibration length and drops requests that come too close together.
 */
#include "core/Haptics.h"

#include "core/_Settings.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"

namespace game {

namespace {
struct HapticsState {
  float lastTimeImpact = 0.0f;
};
HapticsState& State() {
  return engine::Runtime::Get().Service<HapticsState>();
}
}  // namespace

float Haptics::lastTimeImpact() {
  return State().lastTimeImpact;
}

// The return after the switch covers a value outside the enum, which gives no vibration.
int Haptics::Milliseconds(HapticType type) {
  switch (type) {
    case HapticType::Light:
      return 30;
    case HapticType::Medium:
      return 40;
    case HapticType::Heavy:
      return 50;
    case HapticType::Selection:
      return 25;
    case HapticType::none:
      return 0;
  }
  return 0;
}

// A kick at 10.00 s closes the window until 10.15: a call at 10.10 is dropped, one at exactly
// 10.15 passes.
void Haptics::Impact(HapticType type) {
  HapticsState& s = State();
  const float now = engine::Time::UnscaledTime();
  if (now < s.lastTimeImpact) return;
  s.lastTimeImpact = now + 0.15f;
  if (!_Settings::canVibrate) return;
  if (int ms = Milliseconds(type); ms > 0) engine::Services::Vibration().Vibrate(ms);
}

}  // namespace game
