#pragma once
// A list of code listeners taking a value (a slider's new value, an input field's text).

#include <functional>
#include <vector>

namespace engine::ui {

template <class T>
class ValueEvent {
 public:
  void AddListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(const T& value) {
    // A copy, so a listener may add or remove listeners while it runs.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(value);
  }

 private:
  std::vector<std::function<void(T)>> listeners_;
};

}  // namespace engine::ui
