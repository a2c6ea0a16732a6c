#pragma once
// The scenes the game's code names (the level scenes go by their level keys).

namespace gb::scenes {

inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kLevelSelection = "Levels";

}  // namespace gb::scenes
