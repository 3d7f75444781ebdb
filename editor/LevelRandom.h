#pragma once
// The editor's random source. Generation reads it through this seam so a test can script every
// draw; the game uses the engine's seeded generator (--seed).

#include <functional>

namespace game {

struct LevelRandom {
  // min included, max excluded (the engine's integer convention).
  std::function<int(int min, int max)> rangeInt;
  // Both ends included.
  std::function<float(float min, float max)> rangeFloat;

  // Backed by engine::Random::Global().
  static LevelRandom Engine();
};

}  // namespace game
