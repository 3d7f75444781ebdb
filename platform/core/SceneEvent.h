#pragma once
// A scene event: the authored calls of a button or a trigger ({target, method, argument}) plus
// listeners that code adds. `RemoveAllListeners` drops only the code listeners, as the authored
// calls belong to the data.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace engine {

class SceneEvent {
 public:
  struct Call {
    Ref<GameObject> target;
    std::string method;
    Json argument;
    static void Describe(Fields<Call>& f);
  };

  std::vector<Call> calls;

  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  // Runs the authored calls, then the code listeners, in order.
  void Invoke();

 private:
  std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<SceneEvent> {
  static void Read(const Json& j, SceneEvent& out, LoadContext& ctx) {
    FieldCodec<std::vector<SceneEvent::Call>>::Read(j, out.calls, ctx);
  }
  static Json Write(const SceneEvent& v, SaveContext& ctx) {
    return FieldCodec<std::vector<SceneEvent::Call>>::Write(v.calls, ctx);
  }
};

}  // namespace engine
