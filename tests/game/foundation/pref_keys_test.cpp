// The saved-preference keys.

#include <set>

#include <gtest/gtest.h>

#include "game/foundation/pref_keys.h"

namespace gb {
namespace {

// Pins the exact text and order of the saved-preference keys: three seasons times two times eleven
// levels give 66, so season 2 starts at index 22 and the last key sits at 65.
TEST(PrefKeys, LevelKeysInBuildOrderAndIndexedKeysWithoutLeadingZeros) {
  const auto& keys = prefs::AllLevelKeys();
  EXPECT_EQ(keys.size(), 66u);
  // A set drops duplicates, so an equal size means 66 distinct keys.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 66u);
  EXPECT_EQ(keys[0], "Season1.1.1");
  EXPECT_EQ(keys[10], "Season1.1.11");
  EXPECT_EQ(keys[11], "Season1.2.1");
  EXPECT_EQ(keys[22], "Season2.1.1");
  EXPECT_EQ(keys[65], "Season3.2.11");
  EXPECT_EQ(prefs::LevelKey(2, 1, 7), "Season2.1.7");
  EXPECT_EQ(prefs::Saves(0), "saves0");
  EXPECT_EQ(prefs::Saves(10), "saves10");
  EXPECT_EQ(prefs::KeysPers(4), "keysPers4");
}

}  // namespace
}  // namespace gb
