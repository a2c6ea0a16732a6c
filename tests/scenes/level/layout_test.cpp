// Where a level puts its controls: never over the maze, on any screen shape
// and for one to three players.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/input/joystick.h"
#include "platform/render/camera.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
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
      if (players < 3) map[9][1] = '.';
      if (players < 2) map[1][13] = '.';
      TempDir dir;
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
      const Vector2 topLeft = camera.WorldToScreen({-0.5f, 10.5f});
      const Vector2 bottomRight = camera.WorldToScreen({14.5f, -0.5f});
      const Rect maze{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
      const Rect screen = Screen::rect();
      EXPECT_EQ(screen.w, static_cast<float>(w * 720 / h)) << "the screen follows the window's shape";
      EXPECT_TRUE(Inside(maze, screen));
      EXPECT_GE(camera.pixelsPerUnit, 48.0f) << "the maze stays large";
      for (int n = 1; n <= players; ++n) {
        const std::string number = std::to_string(n);
        const Rect bomb = session.engine().FindByPath("Canvas/Bomb" + number)->GetComponent<RectTransform>()->ScreenRect();
        const Joystick* stick = session.engine().FindByPath("Canvas/Joystick" + number)->GetComponent<Joystick>();
        const Vector2 rest = stick->RestCenter();
        const float r = stick->radius * 1.15f;  // the drawn base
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

}  // namespace
}  // namespace gb::testing
