// Seeded random numbers. The game's stream drives every gameplay decision;
// the looks stream serves cosmetic effects so drawing never shifts gameplay.
#pragma once

#include <cstdint>

#include <pcg_random.hpp>

namespace bulwark {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Reseed(seed); }

  void Reseed(uint64_t seed) {
    _seed = seed;
    _engine.seed(seed);
  }
  uint64_t Seed() const { return _seed; }

  uint32_t NextUInt() { return _engine(); }
  // Uniform in [0, 1), 24 bits of precision; identical on every platform.
  float Value() { return static_cast<float>(_engine() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [min, max] for floats (max itself is reachable only in the limit).
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + _engine(span));
  }
  // True with probability p (0..1).
  bool Chance(float p) { return Value() < p; }

 private:
  pcg32 _engine;
  uint64_t _seed = 0;
};

struct RandomStreams {
  Random Game;
  Random Looks;

  explicit RandomStreams(uint64_t gameSeed = 0, uint64_t looksSeed = 0x5eed10c5ULL)
      : Game(gameSeed), Looks(looksSeed) {}
};

}  // namespace bulwark
