// The bot's decisions on small grids drawn in characters.
//
//   '#' wall  '+' block  '@' the bot  'b' a bomb (1.5 s to go, radius 2)
//   'G' a ghost heading left  '*' a power-up  'E' the open exit  '.' floor

#include <gtest/gtest.h>

#include "game/bot/bot_planner.h"

namespace gb::testing {
namespace {

bot::View ViewOf(const std::vector<std::string>& rows) {
  bot::View v;
  v.height = static_cast<int>(rows.size());
  v.width = static_cast<int>(rows.front().size());
  v.ground.assign(static_cast<size_t>(v.width * v.height), bot::Ground::kOpen);
  for (int r = 0; r < v.height; ++r) {
    for (int c = 0; c < v.width; ++c) {
      const Vector2Int cell{c, v.height - 1 - r};  // rows drawn top first, y up
      const size_t i = static_cast<size_t>(cell.y * v.width + cell.x);
      switch (rows[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
        case '#': v.ground[i] = bot::Ground::kWall; break;
        case '+': v.ground[i] = bot::Ground::kBlock; break;
        case '@': v.me = {static_cast<float>(cell.x), static_cast<float>(cell.y)}; break;
        case 'b': v.bombs.push_back({cell, 1.5f, 2}); break;
        case 'G': v.ghosts.push_back({{static_cast<float>(cell.x), static_cast<float>(cell.y)}, {-1, 0}, 3.0f}); break;
        case '*': v.items.push_back(cell); break;
        case 'E': v.exit = cell; break;
        default: break;
      }
    }
  }
  return v;
}

TEST(BotPlanner, EachSituationGetsItsMove) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Vector2 stick;
    bool bomb;
    int bombsLeft = 1;
  };
  const Case cases[] = {
      // A bomb beside it in a corridor: round the corner, out of the line.
      {"it leaves a blast line", {"#####", "#b@.#", "###.#", "#####"}, {1, 0}, false},
      // A block beside it and a corner to hide behind: it lays a bomb.
      {"it bombs a block it can hide from", {"######", "#.@+.#", "#.####", "######"}, {0, 0}, true},
      // The same block in a dead end with no cover: no bomb.
      {"it never bombs itself in", {"#####", "#@+##", "#####"}, {0, 0}, false},
      // The exit is open: it goes there.
      {"it walks to the open exit", {"######", "#@..E#", "######"}, {1, 0}, false},
      // A power-up two cells away, nothing else to do.
      {"it fetches a power-up", {"#####", "#.@*#", "#####"}, {1, 0}, false},
      // A ghost coming down the corridor and no bomb to stop it with: it
      // turns away up the side way.
      {"it keeps away from a ghost", {"#######", "#.#####", "#@...G#", "#######"}, {0, 1}, false, 0},
      // With a bomb it goes to meet the ghost, to lay it in its way and step
      // round the corner while the bomb holds the ghost.
      {"it lays a bomb in a ghost's way", {"#######", "##.####", "#..@.G#", "#######"}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    bot::Memory memory;
    bot::View view = ViewOf(c.rows);
    view.bombsLeft = c.bombsLeft;
    const bot::Decision d = bot::Decide(view, memory);
    EXPECT_EQ(d.bomb, c.bomb) << c.what << " (" << d.why << ")";
    if (!c.bomb) {
      EXPECT_EQ(d.stick, c.stick) << c.what << " (" << d.why << ")";
    }
  }
}

TEST(BotPlanner, ItSteersByWhereTheNextStepTakesThePlayer) {
  // Heading right a twentieth of a cell short of the middle of its goal, it
  // lets go of the stick now: the step already set takes it there.
  bot::View v = ViewOf({"#####", "#.@.#", "#####"});
  v.items.push_back({2, 1});
  v.me = {1.95f, 1.0f};
  v.moving = {1, 0};
  bot::Memory memory;
  EXPECT_EQ(bot::Decide(v, memory).stick, Vector2::zero());
}

}  // namespace
}  // namespace gb::testing
