#pragma once
// The set of world environments (the enemy castle's loading shows one). Stand-in until the scene
// behaviours are built: it keeps only the type that GameManager links to.

#include "platform/core/Component.h"

namespace game {

class WorldManager : public engine::Behaviour {};

}  // namespace game
