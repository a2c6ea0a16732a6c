/*
 * Builds the names under which progress and choices are stored. Changing a format would leave
 * values saved under the old name unread.
 */
#include "game/foundation/pref_keys.h"

#include "platform/prefs/preference_store.h"

namespace gb::prefs {

bool SwitchOn(const std::string& key, bool fallback) {
  // Once a key exists the fallback no longer counts, and any number but 1 means off.
  return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) == 1 : fallback;
}

std::string KeysPers(int player) { return "keysPers" + std::to_string(player); }
std::string BotPlayer(int player) { return "botPlayer" + std::to_string(player); }

std::string Saves(int itemIndex) { return "saves" + std::to_string(itemIndex); }

std::string LevelKey(int season, int part, int level) {
  return "Season" + std::to_string(season) + "." + std::to_string(part) + "." + std::to_string(level);
}

const std::array<std::string, kLevelCount>& AllLevelKeys() {
  static const std::array<std::string, kLevelCount> keys = [] {
    std::array<std::string, kLevelCount> all;
    size_t i = 0;
    // The loops use the same limits as kLevelCount, so i ends at 3 * 2 * 11 = 66 and fills the
    // array exactly.
    for (int season = 1; season <= kSeasons; ++season)
      for (int part = 1; part <= kPartsPerSeason; ++part)
        for (int level = 1; level <= kLevelsPerPart; ++level) all[i++] = LevelKey(season, part, level);
    return all;
  }();
  return keys;
}

}  // namespace gb::prefs
