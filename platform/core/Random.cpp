/*
 * Draws every number from one 64-bit Mersenne Twister, so a run repeats when both the seed and the
 * order of calls match.
 */
#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace engine {

Random::Random(uint64_t seed) : seed_(seed), gen_(seed) {}

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

float Random::Value() {
  // 24 bits of mantissa, divided by 2^24 - 1 so that 1 is reachable.
  uint64_t bits = gen_() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

Random& Random::Global() {
  if (auto* rt = Runtime::Current()) return rt->GetRandom();
  static Random fallback;
  return fallback;
}

}  // namespace engine
