#pragma once
// The per-runtime list of live tweens, advanced from the frame's tween phases. Each runtime gets
// its own (a `Runtime::Service`), so a fresh runtime starts with no tweens.

#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"

namespace engine {
class Runtime;
}

namespace engine::tween::detail {

class Manager {
 public:
  static constexpr int kDefaultTweenCapacity = 200;
  static constexpr int kDefaultSequenceCapacity = 125;

  Manager();
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // The manager of the current runtime, hooked into its frame on first use; null without a runtime.
  static Manager* Current();

  void Add(std::shared_ptr<Core> tween);
  // Advances every playing tween of `type` by its delta; tweens added meanwhile wait for the next pass.
  void Update(UpdateType type, float scaledDelta, float unscaledDelta);

  // Calls fn on every live top-level tween (sequence children are the sequence's business).
  template <class Fn>
  void ForEach(Fn&& fn) {
    // Copies: fn may run callbacks that add tweens.
    std::vector<std::shared_ptr<Core>> all;
    all.reserve(active_.size() + pending_.size());
    for (auto* list : {&active_, &pending_})
      for (auto& t : *list)
        if (!t->killed && !t->inSequence) all.push_back(t);
    for (auto& t : all)
      if (!t->killed) fn(*t);
  }

  void SetCapacity(int tweens, int sequences);
  int TweenCapacity() const { return tweenCapacity_; }
  int SequenceCapacity() const { return sequenceCapacity_; }

 private:
  void Install(Runtime& rt);
  void Compact();
  void CheckCapacity(bool sequence);

  std::vector<std::shared_ptr<Core>> active_;
  std::vector<std::shared_ptr<Core>> pending_;  // added during an update pass
  bool updating_ = false;
  bool installed_ = false;
  int tweenCapacity_ = kDefaultTweenCapacity;
  int sequenceCapacity_ = kDefaultSequenceCapacity;
  int tweens_ = 0;  // live counts, exact right after a Compact
  int sequences_ = 0;
};

}  // namespace engine::tween::detail
