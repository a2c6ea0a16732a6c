#pragma once
// The scenes the game's code names (the level scenes go by their level keys).

namespace gb::scenes {

inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kLevelSelection = "Levels";
inline constexpr const char* kDeveloper = "Developer";
inline constexpr const char* kWheel = "Wheel";
// The shop scenes: the shop with the one-player selection, the two-player
// ones (before a two-player match), the three-player one, the four-player one.
inline constexpr const char* kShop = "MAGAZ 1";
inline constexpr const char* kTwoPlayerSelection = "MAGAZ 2";
inline constexpr const char* kTwoPlayerSelectionToo = "MAGAZ 3";
inline constexpr const char* kThreePlayerSelection = "MAGAZ 4";
inline constexpr const char* kFourPlayerSelection = "MAGAZ 5";

// The arenas: two maps for two players, two for three.
inline constexpr const char* kArenaTwo1 = "Arena2.1";
inline constexpr const char* kArenaTwo2 = "Arena2.2";
inline constexpr const char* kArenaThree1 = "Arena3.1";
inline constexpr const char* kArenaThree2 = "Arena3.2";

}  // namespace gb::scenes
