#pragma once
// Stand-in until the scene behaviours are built: keeps the world set's type that GameManager links to.

#include "platform/core/Component.h"

namespace game {

class WorldManager : public engine::Behaviour {};

}  // namespace game
