#pragma once
// A check of what a screen shows, as a player meets it: every element lies
// on the screen and inside the card or button it sits in, no control or text
// lies in a phone's cut-out, every letter is in the game's font, no text runs
// out of its box or is drawn too small to read (a control's caption bigger
// still), no two things a finger taps overlap, and no two controls lie within
// a fingertip of each other (see TouchRect). It looks at the whole interface
// of the scene, the parts hidden now (a panel that opens later) included, and
// laid out for the screen of the run, so one load per screen shape covers a
// scene.
//
// A card is an element drawn with one of the kit's panels; an element inside
// a scroll list may scroll off its list, so only its own card holds it. A
// full-screen element that takes taps (a modal's dimmer) starts a layer of
// its own: what it covers cannot be tapped, so only widgets of one layer are
// compared.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace gb {

inline constexpr int kMinTextSize = 14;  // logical pixels: the smallest text a phone's player reads
inline constexpr int kMinCaptionSize = 20;  // logical pixels: a control's caption, 10 CSS px on the smallest phone, 11 on most
inline constexpr float kCardTextMargin = 6;  // logical pixels between a card's edge and its text

// One line per problem: "PATH: what is wrong". Lists hidden now are laid
// out first, as they will be when they show.
std::vector<std::string> CheckLayout(Engine& engine);

}  // namespace gb
