#pragma once
// Stand-in until the gift screen is built: counts the openings a video pays for.

#include "platform/core/Component.h"

namespace game {

class GiftScreen : public engine::Behaviour {
 public:
  int opened = 0;
  void OpenGift() { ++opened; }
};

}  // namespace game
