#pragma once
// The logical screen every scene is laid out and drawn in, in logical
// pixels, y down, origin top-left, scaled to the real window.
//
// It is 720 tall and as wide as the output's shape (a 16:9 screen is
// 1280 x 720, a 20:9 phone 1600 x 720), or 1280 wide and taller on a squarer
// output; shapes beyond 21:9 and 4:3 are letterboxed. Layouts anchored to the
// screen's edges follow it, so controls sit at the edges of any phone.

#include "platform/core/math.h"

namespace gb {

// Logical pixels kept free at each edge of the screen.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The reference screen: the smallest logical screen, 16:9.
inline constexpr int kLogicalWidth = 1280;
inline constexpr int kLogicalHeight = 720;
inline constexpr Rect kScreenRect{0, 0, static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)};

// The logical size for an output of that many pixels.
Vector2 LogicalSizeFor(int outputWidth, int outputHeight);

class Screen {
 public:
  // The logical screen of the run: {0, 0, width, height}.
  static Rect rect();
  // The renderer, when the output changes size.
  static void SetSize(Vector2 logical);
  // Counts the changes of size, so layouts can tell when to fit again.
  static unsigned version();

  // The screen clear of a phone's cut-outs and rounded corners, where
  // controls and text go; a backdrop or a dimmer still fills the screen.
  static void SetSafeInsets(Insets insets);
  static Insets safeInsets();
  static Rect safeRect();

  // Whether the player can see the game: a hidden tab, a minimised window or
  // a phone held the wrong way cannot. The run sets it.
  static void SetInSight(bool inSight);
  static bool inSight();
  // How many times the game has come back into sight after being out of it.
  static unsigned comebacks();
};

}  // namespace gb
