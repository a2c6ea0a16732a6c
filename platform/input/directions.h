#pragma once
// The four grid directions a stick reads, shared by the player's movement and
// the joystick's arrow so the two always agree.

#include "platform/core/math.h"

namespace gb {

// The tests are strict and run in this order: up, right, down, left; none of
// them holding gives zero. On an exact diagonal up-right and down-left read
// zero, up-left reads left and down-right reads down.
inline Vector2 FourWayDirection(float h, float v) {
  if (v > 0 && v > std::abs(h)) return Vector2::up();
  if (h > 0 && h > std::abs(v)) return Vector2::right();
  if (v < 0 && v < h) return Vector2::down();
  if (h < 0 && h < v) return Vector2::left();
  return Vector2::zero();
}

}  // namespace gb
