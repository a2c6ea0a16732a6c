#pragma once
// The one shared random generator of the game. Seeded by --seed; headless
// runs start from a fixed seed so they repeat exactly. The sequence is the
// same on every platform (no standard-library distributions).

#include <cstdint>

namespace gb {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  // How many numbers have been drawn since the last InitState.
  static uint64_t draws();
  // Draws count numbers and forgets them: after InitState(seed), the
  // generator stands where it stood after as many draws from that seed.
  static void Skip(uint64_t count);
};

}  // namespace gb
