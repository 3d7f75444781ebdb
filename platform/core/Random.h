#pragma once
// The engine's random source: seedable, so a run with --seed (or a test) is repeatable.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed);
  void Seed(uint64_t seed);
  uint64_t Seed() const { return seed_; }
  // In [0, 1], both ends included.
  float Value();
  // min included, max excluded; returns min when max <= min.
  int Range(int min, int max);
  // Both ends included.
  float Range(float min, float max);
  std::mt19937_64& Engine() { return gen_; }

  // The runtime's generator (the global one when no runtime exists).
  static Random& Global();

 private:
  uint64_t seed_;
  std::mt19937_64 gen_;
};

}  // namespace engine
