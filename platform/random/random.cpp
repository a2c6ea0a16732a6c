/*
 * Draws random numbers from one shared Mersenne Twister and counts each draw. value() and both
 * Range forms go through Next(), so a seed and a count fix the generator's position. InitState()
 * followed by Skip() returns to it.
 */
#include "platform/random/random.h"

#include <random>

namespace gb {
namespace {

struct State {
  std::mt19937 engine{5489u};
  uint64_t draws = 0;
};

State& Shared() {
  static State state;
  return state;
}

uint32_t Next() {
  State& s = Shared();
  ++s.draws;
  return static_cast<uint32_t>(s.engine());
}

}  // namespace

void Random::Skip(uint64_t count) {
  State& s = Shared();
  s.engine.discard(count);
  s.draws += count;
}

void Random::InitState(uint64_t seed) {
  State& s = Shared();
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  s.engine.seed(seq);
  s.draws = 0;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps: every float from 0 to 1 at that
  // spacing, ends included, equally likely.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  return static_cast<float>(Next() >> 8) / static_cast<float>(kSteps);
}

int Random::Range(int min, int max) {
  // An empty range takes no draw, so draws() stays put.
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw;
  // With a span of 10 the limit is 4294967290: the six values from there up are drawn again, and
  // each retry counts in draws().
  do {
    draw = Next();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

uint64_t Random::draws() { return Shared().draws; }

}  // namespace gb
