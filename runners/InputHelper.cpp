/*
 * Fetches the touches on a frame's first call and returns the same stored list afterwards.
 */
#include "runners/InputHelper.h"

#include "platform/core/Time.h"

namespace game {

const std::vector<engine::Touch>& InputHelper::GetTouches() {
  int frame = engine::Time::FrameCount();
  if (frame != cachedFrame) {
    cachedTouches = engine::Input::Touches();
    cachedFrame = frame;
  }
  return cachedTouches;
}

}  // namespace game
