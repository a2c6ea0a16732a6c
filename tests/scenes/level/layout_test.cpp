// Where a level puts its controls: never over the maze, on any screen shape
// and for one to three players.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/session.h"
#include "game/multiplayer/player_badges.h"
#include "platform/input/joystick.h"
#include "platform/render/camera.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// The comparisons are strict: rectangles that only share an edge do not overlap, so a control may
// touch the maze. With a from x 0 to 10 and b starting at x 10, b.x < a.x + a.w is 10 < 10, false.
bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
// Edges are included here: a rectangle flush with the outer one's border, or equal to it, still
// counts as inside.
bool Inside(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(LevelLayout, TheControlsLeaveTheMazeFreeForOneToThreePlayersAtSixteenAndTwentyToNine) {
  const std::vector<std::string> rows = {"###############", "#1...........2#", "#.#.#.#.#.#.#.#", "#.............#",
                                         "#.#.#.#.#.#.#.#", "#.............#", "#.#.#.#.#.#.#.#", "#.............#",
                                         "#.#.#.#.#.#.#.#", "#3............#", "###############"};
  for (int players = 1; players <= 3; ++players) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
      SCOPED_TRACE(std::to_string(players) + " players at " + std::to_string(w) + "x" + std::to_string(h));
      std::vector<std::string> map = rows;
      // Erasing a start digit leaves plain floor, so the maze keeps its shape and only the number
      // of players changes: 3 stands at row 9, column 1, and 2 at row 1, column 13.
      if (players < 3) map[9][1] = '.';
      if (players < 2) map[1][13] = '.';
      TempDir dir;
      // The map names this tileset as a file beside it, so the copy must be in the folder before
      // the session starts.
      std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
      WriteBytes(dir.File("layout.tmj"), TinyMapJson(map));
      Options options;
      options.headless = true;
      options.level = dir.File("layout.tmj");
      options.prefs = dir.File("prefs.db");
      options.width = w;
      options.height = h;
      Session session(options);
      ASSERT_TRUE(session.Start()) << session.error();
      session.RunFor(0.1);
      const Camera2D& camera = *Camera2D::main;
      // Cells are centred on whole world units, so the 15 by 11 maze reaches half a unit past its
      // outer cell centres: x from -0.5 to 14.5, y from -0.5 to 10.5. World y grows upwards and
      // screen y downwards, which makes the height below positive.
      const Vector2 topLeft = camera.WorldToScreen({-0.5f, 10.5f});
      const Vector2 bottomRight = camera.WorldToScreen({14.5f, -0.5f});
      const Rect maze{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
      const Rect screen = Screen::rect();
      EXPECT_EQ(screen.w, static_cast<float>(w * 720 / h)) << "the screen follows the window's shape";
      EXPECT_TRUE(Inside(maze, screen));
      // At 48 pixels a unit the 15 columns take 720 pixels across and the 11 rows 528 down.
      EXPECT_GE(camera.pixelsPerUnit, 48.0f) << "the maze stays large";
      for (int n = 1; n <= players; ++n) {
        const std::string number = std::to_string(n);
        const Rect bomb = session.engine().FindByPath("Canvas/Bomb" + number)->GetComponent<RectTransform>()->ScreenRect();
        const Joystick* stick = session.engine().FindByPath("Canvas/Joystick" + number)->GetComponent<Joystick>();
        const Vector2 rest = stick->RestCenter();
        const float r = stick->radius * 1.15f;  // the drawn base
        // The stick is checked where it rests, by the square around its drawn base.
        const Rect base{rest.x - r, rest.y - r, 2 * r, 2 * r};
        for (const Rect control : {bomb, base}) {
          EXPECT_FALSE(Overlap(control, maze)) << "player " << n << ": a control over the maze";
          EXPECT_TRUE(Inside(control, screen)) << "player " << n << ": a control off the screen";
        }
        EXPECT_FALSE(Overlap(bomb, base)) << "player " << n;
      }
    }
  }
}

// The level's screen is one file for every map: a map gets the panels of its
// kind (a story level's or a match's) in the corner its number of players
// leaves free, and the help and badges its players need.
TEST(LevelScreen, EachMapGetsThePanelsOfItsKindInTheCornerOfItsPlayers) {
  const std::string match = R"([{"name": "match", "type": "bool", "value": true}])";
  struct Case {
    int players;
    bool match;
    const char* heading;  // the start panel's, before the map's number
    const char* goal;     // the objectives' first line
    Vector2 corner;       // where the objectives toggle is anchored
    const char* keys;     // the start panel's keys line ("" for none)
    bool help;            // players 2 and 3 have their control help
  };
  const Case cases[] = {
      {1, false, "LEVEL", "Blow up every ghost", {1, 0}, "", false},
      {2, false, "LEVEL", "Blow up every ghost", {0.5f, 0}, "", false},
      {3, false, "LEVEL", "Blow up every ghost", {1, 1}, "", false},
      {2, true, "ARENA", "Blast your rivals", {0.5f, 0}, "1: W A S D + Space    2: ↑ ← ↓ → + Enter", false},
      {3, true, "ARENA", "Blast your rivals", {1, 1}, "1: W A S D + Space    2: ↑ ← ↓ → + Enter    3: I J K L + U", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.players) + (c.match ? " players in a match" : " players in a story level"));
    std::vector<std::string> rows = {"#########", "#1.....2#", "#.#.#.#.#", "#3......#", "#########"};
    if (c.players < 3) rows[3][1] = '.';
    if (c.players < 2) rows[1][7] = '.';
    LevelSession level(TinyMapJson(rows, {}, c.match ? match : "[]"));
    ASSERT_TRUE(level.Start(true));
    level.Frames(1);
    const Text* heading = level.Get<Text>("Canvas/PanelStart/Card/Title");
    ASSERT_NE(heading, nullptr);
    // rfind from position 0 can match only at the start, so this is a starts-with check; the space
    // ends the heading's word and leaves the map's number out of the comparison.
    EXPECT_EQ(heading->text().rfind(std::string(c.heading) + " ", 0), 0u) << heading->text();
    EXPECT_EQ(level.Get<Text>("Canvas/PanelCeli/Ghosts")->text(), c.goal);
    EXPECT_EQ(level.Get<RectTransform>("Canvas/Objectives")->anchorMin, c.corner);
    const Text* keys = level.Get<Text>("Canvas/PanelStart/Card/Keys");
    // A panel without a keys line has no such object, which the table writes as an empty string.
    EXPECT_EQ(keys ? keys->text() : "", c.keys);
    // The tally entry of the last player is looked up: present in a match, absent in a story
    // level.
    EXPECT_EQ(level.Find("Canvas/PanelStart/Card/Tally/Player" + std::to_string(c.players)) != nullptr, c.match);
    EXPECT_EQ(level.Find("Canvas/Help2") != nullptr, c.help);
    if (c.help) {
      EXPECT_EQ(level.Get<Text>("Canvas/Help3/Keys/Which")->text(), "I J K L + U");
    }
    for (int n = 1; n <= 3; ++n) {
      // Badges are checked for all three numbers, so one too many fails as surely as one missing.
      EXPECT_EQ(level.Find("Canvas/Hud" + std::to_string(n)) != nullptr, n <= c.players) << "player " << n << "'s badge";
    }
    // A single player gets neither component; two and three players each get their own and not the
    // other's.
    EXPECT_EQ(level.Get<Player2Podmoga>("Badges") != nullptr, c.players == 2);
    EXPECT_EQ(level.Get<Player3Podmoga>("Badges") != nullptr, c.players == 3);
  }
}

// The cards that come later (the loss, the story's end) pop in when they
// show, not as the level starts behind them.
TEST(LevelScreen, TheLossCardPopsInWhenItShowsNotAsTheLevelStarts) {
  LevelSession level(TinyMapJson({"#####", "#1..#", "#####"}));
  ASSERT_TRUE(level.Start());
  // Gives a pop-in that started with the level time to be over: the card would then stand at full
  // size and fail the scale check below.
  level.RunFor(2.0);
  GameObject* loss = level.Find("Canvas/PanelLose");
  ASSERT_NE(loss, nullptr);
  ASSERT_FALSE(Shown(loss));
  SetShown(loss, true);
  level.Frames(2);
  const RectTransform* card = level.Get<RectTransform>("Canvas/PanelLose/Card");
  EXPECT_LT(card->scale.x, 0.9f) << "the card pops in as it shows";
  level.RunFor(1.0);
  EXPECT_FLOAT_EQ(card->scale.x, 1.0f);
}

}  // namespace
}  // namespace gb::testing
