#pragma once
// Playing the interface by keys and gamepads. One element of the top layer of
// the screen holds the focus: a button, or a slider (whose value the left and
// right keys then change). The arrows, W A S D, a pad's d-pad or left stick
// move the focus to the nearest element that way; Return, Space or a pad's A
// press it. The top layer is the last full-screen element that takes taps (a
// panel's dimmer) of the top canvas, or the canvas itself when it lets the
// keys play it (Canvas::navigable; a level's controls do not).
//
// The focus starts on the layer's FocusFirst element when it shows, else its
// first button, and moves there when that element comes later (the win
// buttons of a won level) unless the player has moved it. A ring shows where
// the focus is once keys or a pad are used, and goes at a tap.

#include "platform/core/engine.h"

namespace gb {

// Marks the element a layer's focus starts on: its main action.
class FocusFirst : public Component {
  GB_COMPONENT(FocusFirst)
};

// Marks an element keys and pads never focus (an ad's own call to action,
// which a player pressing on would not mean to follow).
class FocusSkip : public Component {
  GB_COMPONENT(FocusSkip)
};

}  // namespace gb
