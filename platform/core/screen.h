#pragma once
// The logical screen every scene is laid out and drawn in: 1280 x 720
// logical pixels, y down, origin top-left, scaled to the real window.

#include "platform/core/math.h"

namespace gb {

inline constexpr int kLogicalWidth = 1280;
inline constexpr int kLogicalHeight = 720;
inline constexpr Rect kScreenRect{0, 0, static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)};

}  // namespace gb
