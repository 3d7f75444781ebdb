/*
 * Picks the events that lie between two playback times and calls their methods on a game object.
 * Collecting and sending are separate steps, so a caller can finish its own update before any
 * receiver runs.
 */
#include "platform/anim/AnimationEvents.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// A huge step over a tiny looping clip would otherwise fire thousands of events in one frame.
constexpr double kMaxLoopsPerUpdate = 64;
}  // namespace

void CollectPassedEvents(const std::vector<AnimationEvent>& events, double from, double to, bool includeFrom,
                         bool loop, double period, std::vector<AnimationEvent>& out) {
  if (events.empty() || to < from || period <= 0.0) return;
  if (!loop) {
    // Clamping both ends leaves a finished playback with from equal to to, so an event at the very
    // end is not passed again.
    from = std::min(from, period);
    to = std::min(to, period);
    for (const AnimationEvent& e : events)
      if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) out.push_back(e);
    return;
  }
  double firstLoop = std::floor(from / period);
  double lastLoop = std::min(std::floor(to / period), firstLoop + kMaxLoopsPerUpdate);
  for (double k = firstLoop; k <= lastLoop; k += 1.0)
    for (const AnimationEvent& e : events) {
      // With period 0.8, a move from 0.7 to 1.3 scans loops 0 and 1, and an event at 0.4 fires at
      // 1.2.
      double at = k * period + e.time;
      if ((at > from || (includeFrom && at == from)) && at <= to) out.push_back(e);
    }
}

void AnimationEventDispatcher::Send(GameObject* target, const AnimationEvent& e, const std::string& who) {
  if (!target) return;
  if (SendMessage(target, e.method, e.argument) == 0 && missingLogged_.insert(e.method).second)
    LogF(who, ": animation event '", e.method, "' has no receiver: no component of '", target->name,
         "' has that method");
}

}  // namespace engine
