#pragma once
// The user interface: panels, buttons, slider, stars, coins, avatar tiles,
// the joystick, the bomb button, the fortune wheel and a few icons.

#include "tools/art/pixels.h"

namespace art {

Pixels DrawPanel(bool dark);
Pixels DrawButton(Rgba fill);
Pixels DrawSliderTrack();
Pixels DrawSliderFill();
Pixels DrawSliderHandle();
Pixels DrawStar(bool lit);
Pixels DrawStarTray();
inline constexpr int kCoinFrames = 4;
Pixels DrawCoin(int frame);
Pixels DrawAvatarTile();
Pixels DrawJoystickBase();
Pixels DrawJoystickKnob();
Pixels DrawJoystickArrow();
Pixels DrawBombButton();
Pixels DrawWheel();
Pixels DrawWheelPointer();

enum class Icon { kClose, kPause, kPlay, kRetry, kHome, kSound, kLock, kCheck, kNext, kLevels, kFlag, kShop, kWheel, kGear };
Pixels DrawIcon(Icon icon);

}  // namespace art
