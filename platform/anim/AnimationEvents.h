#pragma once
// Animation events: which events a playback passed this update, and calling their methods.

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

class GameObject;

// Appends the events (times within one `period`) that playback moving from `from` to `to` passed:
// each loop passes them again, so a frame that skips over one still fires it, once per pass. The
// first update of a playback includes its start time. A non-looping playback passes them once.
void CollectPassedEvents(const std::vector<AnimationEvent>& events, double from, double to, bool includeFrom,
                         bool loop, double period, std::vector<AnimationEvent>& out);

// Calls each event's method on every component of `target` that describes it; a method nobody
// has is logged once per dispatcher, never an error.
class AnimationEventDispatcher {
 public:
  void Send(GameObject* target, const AnimationEvent& e, const std::string& who);

 private:
  std::unordered_set<std::string> missingLogged_;
};

}  // namespace engine
