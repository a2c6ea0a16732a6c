#pragma once
// The game's playable characters and ghosts, drawn at 16 x 16 pixels.

#include <string>
#include <vector>

#include "tools/art/pixels.h"

namespace art {

enum class Facing { kUp, kDown, kLeft, kRight };
inline constexpr Facing kFacings[] = {Facing::kUp, Facing::kDown, Facing::kLeft, Facing::kRight};
const char* FacingName(Facing facing);

inline constexpr int kCharacterSets = 53;
inline constexpr int kWalkFrames = 4;
inline constexpr int kDeathFrames = 6;

// Everything that tells one character from another.
struct CharacterLook {
  Rgba body, accent, skin, eyes;
  int hat = 0;       // 0..13
  int eyeStyle = 0;  // 0..3
};
CharacterLook LookOfSet(int set);  // set 1..53

// Idle (frame -1) or walking frame 0..3 of a character facing a direction.
Pixels DrawCharacter(const CharacterLook& look, Facing facing, int frame);
Pixels DrawCharacterDeath(const CharacterLook& look, int frame);

inline constexpr int kGhostColors = 6;
const char* GhostColorName(int color);
Pixels DrawGhost(int color, Facing facing, int frame);
Pixels DrawGhostDeath(int color, int frame);

}  // namespace art
