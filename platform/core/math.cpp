/*
 * Rounding goes by the distance above the floor, so negatives need no case: -1.5 has floor -2,
 * fraction 0.5, gives -2.
 */
#include "platform/core/math.h"

namespace gb {

float RoundHalfToEven(float value) {
  const float lower = std::floor(value);
  const float fraction = value - lower;
  if (fraction > 0.5f) return lower + 1.0f;
  if (fraction < 0.5f) return lower;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

Vector2 SnapToGrid(Vector2 point) { return {RoundHalfToEven(point.x), RoundHalfToEven(point.y)}; }

}  // namespace gb
