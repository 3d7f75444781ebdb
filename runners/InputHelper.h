#pragma once
// The touch list of the current frame, shared by every reader in that frame (the steering, the
// castle builder, the siege shot), so all of them see the same touches.

#include <vector>

#include "platform/input/Input.h"

namespace game {

class InputHelper {
 public:
  static inline std::vector<engine::Touch> cachedTouches;
  static inline int cachedFrame = -1;

  // Rebuilt at most once a frame; callers index it (the steering reads element 0).
  static const std::vector<engine::Touch>& GetTouches();
};

}  // namespace game
