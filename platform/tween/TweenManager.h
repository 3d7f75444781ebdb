#pragma once
// The per-runtime lists of live tweens, one per update type, advanced from the frame's tween
// phases. Each runtime gets its own (a `Runtime::Service`), so a fresh runtime starts with no tweens.

#include <array>
#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenPool.h"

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

  void Add(const std::shared_ptr<Core>& tween);
  // Files a tween whose update type changed under its new type.
  void Retype(const std::shared_ptr<Core>& tween);
  // Advances every playing tween of `type` by its delta; tweens added meanwhile wait for the next pass.
  void Update(UpdateType type, float scaledDelta, float unscaledDelta);

  // Calls fn on every live top-level tween (sequence children are the sequence's business).
  template <class Fn>
  void ForEach(Fn&& fn) {
    // Copies: fn may run callbacks that add, move or kill tweens.
    std::vector<std::shared_ptr<Core>> all;
    for (const List& list : lists_)
      for (auto* entries : {&list.active, &list.pending})
        for (const auto& t : *entries)
          if (Belongs(t, list.type)) all.push_back(t);
    for (auto& t : all)
      if (!t->killed) fn(*t);
  }

  // Pre-sizes the pools and lists; a pool that runs out doubles with one log line.
  void SetCapacity(int tweens, int sequences);
  const std::shared_ptr<BlockPool>& Pool(bool sequences) const {
    return sequences ? sequencePool_ : tweenPool_;
  }

 private:
  struct List {
    explicit List(UpdateType t) : type(t) {}
    UpdateType type;
    std::vector<std::shared_ptr<Core>> active;
    std::vector<std::shared_ptr<Core>> pending;  // added during this list's pass
    bool updating = false;
  };

  // A list keeps a tween while it lives at the top level and has the list's update type; entries
  // left behind by a change of type drop out on the next pass.
  static bool Belongs(const std::shared_ptr<Core>& t, UpdateType type) {
    return t && !t->killed && !t->inSequence && t->updateType == type;
  }
  static uint8_t Bit(UpdateType type) { return static_cast<uint8_t>(1u << static_cast<int>(type)); }
  List& ListOf(UpdateType type) { return lists_[static_cast<size_t>(type)]; }
  void Install(Runtime& rt);
  void File(const std::shared_ptr<Core>& tween);
  void MergePending(List& list);

  std::array<List, 3> lists_{List(UpdateType::Normal), List(UpdateType::Late), List(UpdateType::Fixed)};
  bool installed_ = false;
  std::shared_ptr<BlockPool> tweenPool_;
  std::shared_ptr<BlockPool> sequencePool_;
};

}  // namespace engine::tween::detail
