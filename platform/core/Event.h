#pragma once
// Events with owner-bound subscriptions: a listener added with an owner is skipped and dropped once
// that owner is destroyed, so subscribers never need to unsubscribe.
//
//   engine::Event<> onGameStart;
//   onGameStart.AddListener(this, [this] { Follow(); });
//   onGameStart.Invoke();

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  void AddListener(const Object* owner, std::function<void(Args...)> fn) {
    listeners_.push_back({owner ? owner->LifeToken() : nullptr, owner != nullptr, owner, std::move(fn)});
  }
  // A listener that lives as long as the event.
  void AddListener(std::function<void(Args...)> fn) { AddListener(nullptr, std::move(fn)); }
  void RemoveListeners(const Object* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
  }
  void RemoveAllListeners() { listeners_.clear(); }

  // Calls every live listener in subscription order. A listener may add or remove listeners; those
  // added run from the next Invoke on.
  void Invoke(Args... args) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !(l.life && l.life->alive); });
    std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy) {
      if (l.owned && !(l.life && l.life->alive)) continue;
      l.fn(args...);
    }
  }

  size_t ListenerCount() const {
    size_t n = 0;
    for (const auto& l : listeners_)
      if (!l.owned || (l.life && l.life->alive)) ++n;
    return n;
  }

 private:
  struct Listener {
    std::shared_ptr<detail::Life> life;
    bool owned;
    const Object* owner;
    std::function<void(Args...)> fn;
  };
  std::vector<Listener> listeners_;
};

}  // namespace engine
