#pragma once
// What the game asks of the device beyond drawing, sound and input: to fill
// the screen, and a short buzz the player feels.

namespace gb::device {

// Whether the game fills the whole screen: a window takes the desktop's full
// screen, a browser page the browser's fullscreen (which a browser grants
// only soon after a tap or a key; asked at another time it may refuse).
void SetFullscreen(bool on);
bool fullscreen();
// Whether the game fills the screen unless the player said otherwise: in a
// phone's browser it does, in a window it does not.
bool FullscreenByDefault();

// A buzz of a strength (0..1) for a while: the phone's vibration in a
// browser, the rumble of every gamepad that has joined.
void Buzz(float strength, float seconds);
// How many buzzes were asked for in this run (what a test can see).
int buzzes();

// Asks the game to end after this frame, as closing its window does.
void Quit();

}  // namespace gb::device
