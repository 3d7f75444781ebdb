/*
 * Ties both draws to the engine's global generator, which is looked up anew at each call.
 */
#include "editor/LevelRandom.h"

#include "platform/core/Random.h"

namespace game {

LevelRandom LevelRandom::Engine() {
  LevelRandom r;
  r.rangeInt = [](int min, int max) { return engine::Random::Global().Range(min, max); };
  r.rangeFloat = [](float min, float max) { return engine::Random::Global().Range(min, max); };
  return r;
}

}  // namespace game
