/*
 * Fires a scene event by messaging the authored targets and then calling the code listeners.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace engine {

void SceneEvent::Call::Describe(Fields<Call>& f) {
  f.Field("target", &Call::target).Field("method", &Call::method).Field("argument", &Call::argument);
}

void SceneEvent::Invoke() {
  std::vector<Call> authored = calls;
  for (const Call& c : authored) {
    GameObject* target = c.target.Get();
    if (!target) continue;
    if (SendMessage(target, c.method, c.argument) == 0)
      LogF("Scene event: no component of '", target->name, "' has a method '", c.method, "'");
  }
  // Copied only after the authored calls, so a listener they add still runs now, while one added
  // by a listener waits for the next Invoke.
  std::vector<std::function<void()>> code = listeners_;
  for (auto& fn : code) fn();
}

}  // namespace engine
