#pragma once
// An integer range with a random draw (the leaderboard's rank range).

#include "platform/core/Fields.h"
#include "platform/core/Random.h"

namespace game {

struct IntRange {
  int min = 0;
  int max = 0;

  IntRange() = default;
  IntRange(int min_, int max_) : min(min_), max(max_) {}

  // min + trunc(v * (max - min)) for v drawn from [0, 1]: max itself only when v is exactly 1.
  int GetRandomInRange(engine::Random& gen = engine::Random::Global()) const {
    return min + static_cast<int>(gen.Value() * static_cast<float>(max - min));
  }

  static void Describe(engine::Fields<IntRange>& f);
};

}  // namespace game
