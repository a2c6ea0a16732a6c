#pragma once
// Every key the game keeps in the preference store, in one place.

#include <array>
#include <string>

namespace gb::prefs {

inline constexpr const char* kCoin = "coin";      // int: the coin balance
inline constexpr const char* kVolume = "volume";  // float: 0 (silent) .. 1 (full)
inline constexpr const char* kReduceMotion = "reduceMotion";      // int: 1, no shake or flash of the screen
inline constexpr const char* kFullscreen = "fullscreen";          // int: 1 fills the screen, 0 not; none: a phone's browser fills it
inline constexpr const char* kVibration = "vibration";            // int: 0, no buzz on a death or a near blast; none: on
inline constexpr const char* kLevelHintsDone = "levelHintsDone";  // int: 1 once the first level was won with its hints

// A setting kept as an int: 1 on, 0 off, the fallback while the store holds none.
bool SwitchOn(const std::string& key, bool fallback);

// "keysPers1".."keysPers4": the character chosen for player 1..4.
std::string KeysPers(int player);

// "botPlayer2", "botPlayer3": 1 when the computer plays that player in a match.
std::string BotPlayer(int player);

// "saves" + the 0-based shop item index, no leading zeros: saves0, saves10.
std::string Saves(int itemIndex);

// "Season" + season + "." + part + "." + level: "Season1.1.1" .. "Season3.2.11".
std::string LevelKey(int season, int part, int level);

inline constexpr int kSeasons = 3;
inline constexpr int kPartsPerSeason = 2;
inline constexpr int kLevelsPerPart = 11;
inline constexpr int kLevelCount = kSeasons * kPartsPerSeason * kLevelsPerPart;  // 66

// The 66 level keys in build order: Season1.1.1 .. Season1.1.11,
// Season1.2.1 .. Season1.2.11, then seasons 2 and 3.
const std::array<std::string, kLevelCount>& AllLevelKeys();

// Default win-counter keys of the competition scenes.
inline constexpr const char* kCompetitionPlayer1 = "P1Season3.1.1";
inline constexpr const char* kCompetitionPlayer2 = "P2Season3.1.1";
inline constexpr const char* kCompetition3Player1 = "P1Season4.1.1";
inline constexpr const char* kCompetition3Player2 = "P2Season4.1.1";
inline constexpr const char* kCompetition3Player3 = "P3Season4.1.1";

}  // namespace gb::prefs
