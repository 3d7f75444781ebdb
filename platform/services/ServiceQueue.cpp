#include "platform/services/ServiceQueue.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

namespace {
// Unscaled time is a float sum of frame times; a wait of 2 s should not slip a frame to rounding.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

void ServiceQueue::Post(std::function<void()> fn, int frames, float realSeconds) {
  if (!fn) return;
  float now = runtime_ ? runtime_->Time().unscaledTime : 0.0f;
  entries_.push_back({deliveries_ + static_cast<uint64_t>(std::max(1, frames)),
                      now + std::max(0.0f, realSeconds), std::move(fn)});
}

void ServiceQueue::Deliver(float unscaledTime) {
  ++deliveries_;
  // Take the due entries out first: a callback may post more, which then wait for a later frame.
  std::vector<Entry> due;
  auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !(e.dueDelivery <= deliveries_ && e.dueTime <= unscaledTime + kTimeSlack);
  });
  std::move(keep, entries_.end(), std::back_inserter(due));
  entries_.erase(keep, entries_.end());
  for (auto& e : due) {
    try {
      e.fn();
    } catch (const std::exception& ex) {
      LogF("services: a callback failed: ", ex.what());
    }
  }
}

}  // namespace engine
