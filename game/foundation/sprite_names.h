#pragma once
// How the game's generated art names its character and ghost sprites; the art
// tool writes these names and the game reads them.
//
//   character/set07/down/idle, character/set07/down/0 .. 3, character/set07/death/0 .. 5
//   ghost/red/left/idle, ghost/red/left/0 .. 3, ghost/red/death/0 .. 5

#include <string>
#include <string_view>

#include "platform/core/strings.h"

namespace gb {

// The folder of one character set (1..53): "character/set07".
inline std::string CharacterBase(int set) { return "character/set" + TwoDigits(set); }
// The folder of one ghost look: "ghost/red".
inline std::string GhostBase(std::string_view color) { return "ghost/" + std::string(color); }
// One sprite of a set: base + "/" + facing ("up", "down", "left", "right", "death") + "/" + frame ("idle", "0", ...).
inline std::string SpriteIn(const std::string& base, std::string_view facing, std::string_view frame) {
  return base + "/" + std::string(facing) + "/" + std::string(frame);
}
inline std::string SpriteIn(const std::string& base, std::string_view facing, int frame) {
  return SpriteIn(base, facing, std::to_string(frame));
}
inline std::string CharacterSprite(int set, std::string_view facing, std::string_view frame) {
  return SpriteIn(CharacterBase(set), facing, frame);
}

}  // namespace gb
