// The level checker: small broken maps, each refused with its problem, and
// every story level the game ships passing it.

#include <filesystem>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "game/foundation/pref_keys.h"
#include "scenes/level/cells.h"
#include "scenes/level/level_check.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

std::vector<std::string> ProblemsOf(const std::string& json) {
  TempDir dir;
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
  WriteBytes(dir.File("m.tmj"), json);
  std::vector<std::string> problems = level::CheckLevelFile(dir.File("m.tmj"));
  const std::string prefix = dir.File("m.tmj") + ": ";
  for (std::string& p : problems) {
    EXPECT_EQ(p.rfind(prefix, 0), 0u) << p;
    if (p.rfind(prefix, 0) == 0) p = p.substr(prefix.size());
  }
  return problems;
}

TEST(LevelCheck, ASoundLevelHasNoProblem) {
  EXPECT_EQ(ProblemsOf(TinyMapJson({"#######",
                                    "#1.+.G#",
                                    "#.#.#.#",
                                    "A.....B",
                                    "#.#+#E#",
                                    "#######"})),
            std::vector<std::string>{});
}

TEST(LevelCheck, EachBrokenMapIsRefusedWithItsProblem) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string mapProperties, ghostProperties;
    std::string problem;
  };
  const Case cases[] = {
      {"an exit behind walls", {"#######", "#1.G#E#", "#######"}, "[]", "",
       "the exit at column 5, row 1 cannot be reached from player 1's start at column 1, row 1"},
      {"a ghost shut in", {"#######", "#1.E#G#", "#######"}, "[]", "",
       "the start of ghost object 3 at column 5, row 1 cannot be reached from player 1's start at column 1, row 1"},
      {"no exit", {"######", "#1..G#", "######"}, "[]", "", "the level has no exit (an object of class exit)"},
      {"a hole in the outer wall", {"######", "#1.G.E", "######"}, "[]", "",
       "the maze is open to the outside at column 5, row 1: a wall or a passage belongs there"},
      {"a ghost set too fast", {"#####", "#1GE#", "#####"}, "[]", "{\"name\":\"speed\",\"type\":\"float\",\"value\":50}",
       "object 2 (ghost): speed: 50 is out of range (0.5 to 20)"},
      {"a reward out of range", {"#####", "#1GE#", "#####"},
       "[{\"name\":\"valueZaKonecMisii\",\"type\":\"int\",\"value\":-3}]", "",
       "map property: valueZaKonecMisii: -3 is out of range (0 to 100000)"},
      {"rubble that drops more than always", {"#####", "#1GE#", "#####"},
       "[{\"name\":\"itemSpawnChance\",\"type\":\"float\",\"value\":1.5}]", "",
       "map property: itemSpawnChance: 1.5 is out of range (0 to 1)"},
      {"a ghost on a one-cell stub", {"#####", "#1.E#", "###G#", "#####"}, "[]", "",
       "a ghost at the node at column 3, row 2 has no way on and stops there"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = ProblemsOf(TinyMapJson(c.rows, {}, c.mapProperties, c.ghostProperties));
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_EQ(problems.front(), c.problem) << c.what;
  }
}

TEST(LevelCheck, APassageMustLeadToAPassageThatLeadsBack) {
  std::string json = TinyMapJson({"#######", "A1.G.EB", "#######"});
  // Point B at the exit instead of at A.
  const size_t b = json.rfind("\"value\":");
  ASSERT_NE(b, std::string::npos);
  const std::string broken = json.substr(0, b) + "\"value\":3" + json.substr(json.find('}', b));
  const std::vector<std::string> problems = ProblemsOf(broken);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "passage object 1 at column 0, row 1 leads to passage object 5, which leads elsewhere: passages come in pairs",
                          "passage object 5 at column 6, row 1 leads to object 3, which is not a passage"}));
}

TEST(LevelCheck, ALevelFileSavesUnderItsOwnKey) {
  TempDir dir;
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
  WriteBytes(dir.File("Season2.1.4.tmj"),
             TinyMapJson({"#####", "#1GE#", "#####"}, {},
                         "[{\"name\":\"keyName\",\"type\":\"string\",\"value\":\"Season2.1.5\"},"
                         "{\"name\":\"season\",\"type\":\"int\",\"value\":2}]"));
  const std::vector<std::string> problems = level::CheckLevelFile(dir.File("Season2.1.4.tmj"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems.front().find("the level key (map property \"keyName\") is \"Season2.1.5\", not the file's \"Season2.1.4\""),
            std::string::npos)
      << problems.front();
}

// The 66 levels: each passes the checker, and no two share a layout.
TEST(LevelCheck, EveryShippedLevelPassesAndEachHasItsOwnLayout) {
  std::set<std::tuple<int, int, std::vector<bool>>> layouts;
  for (const std::string& key : prefs::AllLevelKeys()) {
    const std::string path = std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/" + key + ".tmj";
    const std::vector<std::string> problems = level::CheckLevelFile(path);
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::string error;
    const std::optional<LevelMap> map = ReadLevelMap(path, error);
    ASSERT_TRUE(map) << error;
    std::vector<bool> layout = map->walls;
    layout.insert(layout.end(), map->blocks.begin(), map->blocks.end());
    EXPECT_TRUE(layouts.insert({map->width, map->height, layout}).second) << key << " has the layout of an earlier level";
  }
}

}  // namespace
}  // namespace gb::testing
