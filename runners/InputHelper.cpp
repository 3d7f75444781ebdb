#include "runners/InputHelper.h"

#include "platform/core/Time.h"

namespace game {

const std::vector<engine::Touch>& InputHelper::GetTouches() {
  int frame = engine::Time::frameCount();
  if (frame != cachedFrame) {
    cachedTouches = engine::Input::touches();
    cachedFrame = frame;
  }
  return cachedTouches;
}

}  // namespace game
