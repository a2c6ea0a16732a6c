// The level checker: small broken maps, each refused with its problem, and
// every story level the game ships passing it.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "game/foundation/pref_keys.h"
#include "scenes/level/cells.h"
#include "scenes/level/level_check.h"
#include "scenes/level/level_map.h"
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
  // The start's room is shut by blocks: the first bomb opens it.
  EXPECT_EQ(ProblemsOf(TinyMapJson({"#########",
                                    "#1.+....#",
                                    "#.#.#.#.#",
                                    "#+......B",
                                    "#.#+#.#E#",
                                    "A......G#",
                                    "#########"})),
            std::vector<std::string>{});
}

// A fair start: time for the first bomb, a place to lay it and get clear,
// ghosts to blow up, passages in the outer wall.
TEST(LevelCheck, AnUnfairStartIsRefused) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"the ghost object 3 at column 7, row 1 can reach column 3, row 1, 2 step(s) from player 1's start at column 1, "
       "row 1, in 0.5 s, before the player's first bomb has gone off and its blast ended (4.0 s)",
       {"#########", "#1E....G#", "#########"}},
      {"the level has no ghost: a level is won by blowing up its ghosts", {"######", "#1..E#", "######"}},
      {"player 1's start at column 1, row 1 leaves no place to lay a bomb and get clear of its blast before it goes off",
       {"#########", "#1+..G.E#", "#########"}},
      {"passage object 2 at column 3, row 1 stands inside the maze: a passage's mouth belongs in the outer wall",
       {"##########", "#1+A.BG.E#", "##########"}},
  };
  for (const auto& [problem, rows] : cases) {
    const std::vector<std::string> problems = ProblemsOf(TinyMapJson(rows));
    EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end())
        << "not found: " << problem << "\namong:\n" << ::testing::PrintToString(problems);
  }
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

// The 66 levels: each passes the checker, and a player meets a new maze in
// nearly every one: at least 60 differ in 15% of their cells or more from
// every other (laid one over the other from the top-left corner; a cell only
// one of them has differs).
TEST(LevelCheck, EveryShippedLevelPassesAndNearlyEachIsAMazeOfItsOwn) {
  struct Layout {
    std::string key;
    int width, height;
    std::vector<int> cells;  // 0 floor, 1 wall, 2 block; row 0 at the top
  };
  std::vector<Layout> layouts;
  for (const std::string& key : prefs::AllLevelKeys()) {
    const std::string path = std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/" + key + ".tmj";
    const std::vector<std::string> problems = level::CheckLevelFile(path);
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::string error;
    const std::optional<LevelMap> map = ReadLevelMap(path, error);
    ASSERT_TRUE(map) << error;
    Layout layout{key, map->width, map->height, {}};
    for (size_t i = 0; i < map->walls.size(); ++i) layout.cells.push_back(map->walls[i] ? 1 : map->blocks[i] ? 2 : 0);
    layouts.push_back(std::move(layout));
  }
  auto differing = [](const Layout& a, const Layout& b) {
    const int w = std::max(a.width, b.width), h = std::max(a.height, b.height);
    int differ = 0;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const int x = c < a.width && r < a.height ? a.cells[static_cast<size_t>(r * a.width + c)] : -1;
        const int y = c < b.width && r < b.height ? b.cells[static_cast<size_t>(r * b.width + c)] : -1;
        differ += x != y;
      }
    }
    return static_cast<double>(differ) / (w * h);
  };
  int own = 0;
  std::string alike;
  for (size_t i = 0; i < layouts.size(); ++i) {
    double nearest = 1.0;
    size_t nearestIndex = i;
    for (size_t j = 0; j < layouts.size(); ++j) {
      if (j == i) continue;
      const double d = differing(layouts[i], layouts[j]);
      if (d < nearest) {
        nearest = d;
        nearestIndex = j;
      }
    }
    if (nearest >= 0.15) ++own;
    else alike += " " + layouts[i].key + "~" + layouts[nearestIndex].key;
  }
  EXPECT_GE(own, 60) << "levels too like another:" << alike;
}

// An arena gives every slot the same ground: a two-player arena looks the
// same turned half round, with each start on the other's; a three-player
// arena is its own mirror, players 1 and 2 on each other's places and player
// 3 on the mirror line, and the three starts are as far from each other by
// the maze's ways.
TEST(LevelCheck, EveryArenaGivesEverySlotTheSameGround) {
  for (const char* name : {"Arena2.1", "Arena2.2", "Arena3.1", "Arena3.2"}) {
    SCOPED_TRACE(name);
    std::string error;
    const auto map = ReadLevelMap(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/arena/" + name + ".tmj", error);
    ASSERT_TRUE(map) << error;
    const int w = map->width, h = map->height;
    std::map<int, Vector2Int> start;  // map column and row of each player
    for (const MapObject& o : map->objects) {
      if (o.kind == "player") start[o.player] = {o.cell.x, h - 1 - o.cell.y};
    }
    const bool three = start.size() == 3;
    // The cell each cell stands for: turned half round, or mirrored.
    auto image = [&](int c, int r) { return three ? Vector2Int{w - 1 - c, r} : Vector2Int{w - 1 - c, h - 1 - r}; };
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const Vector2Int o = image(c, r);
        EXPECT_EQ(map->Wall(c, r), map->Wall(o.x, o.y)) << "a wall at column " << c << ", row " << r;
        EXPECT_EQ(map->Block(c, r), map->Block(o.x, o.y)) << "a block at column " << c << ", row " << r;
      }
    }
    EXPECT_EQ(image(start[1].x, start[1].y), start[2]);
    if (!three) continue;
    EXPECT_EQ(image(start[3].x, start[3].y), start[3]);
    auto steps = [&](Vector2Int from, Vector2Int to) {  // along the ways without walls
      std::vector<int> d(static_cast<size_t>(w * h), -1);
      std::deque<Vector2Int> open{from};
      d[static_cast<size_t>(from.y * w + from.x)] = 0;
      while (!open.empty()) {
        const Vector2Int c = open.front();
        open.pop_front();
        for (const Vector2Int n : {Vector2Int{c.x + 1, c.y}, Vector2Int{c.x - 1, c.y}, Vector2Int{c.x, c.y + 1}, Vector2Int{c.x, c.y - 1}}) {
          if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || map->Wall(n.x, n.y) || d[static_cast<size_t>(n.y * w + n.x)] >= 0) continue;
          d[static_cast<size_t>(n.y * w + n.x)] = d[static_cast<size_t>(c.y * w + c.x)] + 1;
          open.push_back(n);
        }
      }
      return d[static_cast<size_t>(to.y * w + to.x)];
    };
    EXPECT_EQ(steps(start[1], start[2]), steps(start[1], start[3]));
  }
}

}  // namespace
}  // namespace gb::testing
