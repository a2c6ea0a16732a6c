/*
 * Holds one logical screen for the whole program in file-level variables, which the static methods
 * read and write. Insets raise the same version counter as size does, and setting an equal value
 * leaves it alone, so layouts are not refitted for nothing.
 */
#include "platform/core/screen.h"

#include <algorithm>
#include <cmath>

namespace gb {
namespace {

Rect gScreen = kScreenRect;
unsigned gVersion = 0;
Insets gSafe;
bool gInSight = true;
unsigned gComebacks = 0;

}  // namespace

Vector2 LogicalSizeFor(int outputWidth, int outputHeight) {
  constexpr float kWidest = 21.0f / 9.0f, kSquarest = 4.0f / 3.0f;
  const float aspect = static_cast<float>(std::max(outputWidth, 1)) / static_cast<float>(std::max(outputHeight, 1));
  const float reference = static_cast<float>(kLogicalWidth) / static_cast<float>(kLogicalHeight);
  // Wider outputs keep the height, squarer ones the width: 3000 x 1000 is held at 21:9 and gives
  // 1680 x 720, 1024 x 768 gives 1280 x 960.
  if (aspect >= reference) {
    return {std::round(static_cast<float>(kLogicalHeight) * std::min(aspect, kWidest)), static_cast<float>(kLogicalHeight)};
  }
  return {static_cast<float>(kLogicalWidth), std::round(static_cast<float>(kLogicalWidth) / std::max(aspect, kSquarest))};
}

Rect Screen::rect() { return gScreen; }

void Screen::SetSize(Vector2 logical) {
  if (logical.x == gScreen.w && logical.y == gScreen.h) return;
  gScreen = {0, 0, logical.x, logical.y};
  ++gVersion;
}

unsigned Screen::version() { return gVersion; }

void Screen::SetSafeInsets(Insets insets) {
  if (insets == gSafe) return;
  gSafe = insets;
  ++gVersion;  // the layouts fit again
}

Insets Screen::safeInsets() { return gSafe; }

Rect Screen::safeRect() {
  return {gScreen.x + gSafe.left, gScreen.y + gSafe.top, std::max(0.0f, gScreen.w - gSafe.left - gSafe.right),
          std::max(0.0f, gScreen.h - gSafe.top - gSafe.bottom)};
}

void Screen::SetInSight(bool inSight) {
  // Counts only the change from hidden to seen; repeated reports add nothing.
  if (inSight && !gInSight) ++gComebacks;
  gInSight = inSight;
}

bool Screen::inSight() { return gInSight; }

unsigned Screen::comebacks() { return gComebacks; }

}  // namespace gb
