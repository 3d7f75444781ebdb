#pragma once
// The later-frame queue of the stand-in services. An SDK answers on a later frame, never inside
// the call that caused the answer; the stand-ins post every callback and listener here and the
// runtime delivers them at the start of a later frame (Phase::Input, before any Update), in the
// order they were posted.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Runtime;

class ServiceQueue {
 public:
  // Delivers `fn` at the start of the frame `frames` frames from now (at least 1) and, with
  // `realSeconds`, not before that much unscaled time has passed.
  void Post(std::function<void()> fn, int frames = 1, float realSeconds = 0.0f);
  // Called by the runtime hook once per frame; `unscaledTime` is the time the frame starts at.
  void Deliver(float unscaledTime);
  int Pending() const { return static_cast<int>(entries_.size()); }
  void Clear() { entries_.clear(); }
  // The unscaled time posts measure from (the runtime's; 0 without one).
  void Attach(Runtime* runtime) { runtime_ = runtime; }

 private:
  struct Entry {
    uint64_t dueDelivery;
    float dueTime;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
  uint64_t deliveries_ = 0;
  Runtime* runtime_ = nullptr;
};

}  // namespace engine
