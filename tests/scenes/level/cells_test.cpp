// The cell rules of a level: where ghosts find junction nodes.

#include <gtest/gtest.h>

#include "scenes/level/cells.h"

namespace gb::level {
namespace {

// Rows drawn from the top: '#' closed, anything else open.
OpenGrid GridOf(const std::vector<std::string>& rows) {
  OpenGrid grid;
  grid.height = static_cast<int>(rows.size());
  grid.width = static_cast<int>(rows.front().size());
  // The first row sets the width for all, so at least one row must be given and the rows must be
  // equally long.
  grid.open.assign(static_cast<size_t>(grid.width * grid.height), false);
  for (int r = 0; r < grid.height; ++r) {
    for (int x = 0; x < grid.width; ++x) {
      // The grid counts y up from the bottom while the rows are listed from the top: of 4 rows,
      // row 0 becomes y 3 and row 3 becomes y 0.
      const int y = grid.height - 1 - r;
      grid.open[static_cast<size_t>(y * grid.width + x)] = rows[static_cast<size_t>(r)][static_cast<size_t>(x)] != '#';
    }
  }
  return grid;
}

// The same rows with every junction cell drawn as '*'.
std::vector<std::string> Marked(const OpenGrid& grid, std::vector<std::string> rows) {
  // Undoes the flip of GridOf to get back to the drawn row, so the marks land on the picture as
  // the case draws it. rows is a copy, which leaves the case's own rows unmarked.
  for (const Vector2Int cell : JunctionCells(grid)) rows[static_cast<size_t>(grid.height - 1 - cell.y)][static_cast<size_t>(cell.x)] = '*';
  return rows;
}

TEST(Cells, JunctionsAreOpenCellsWhoseOpenNeighboursAreNotTwoOppositeOnes) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> expected;
  };
  // In the T, column 3 of row 1 has open cells left, right and below, so it is marked; column 2
  // has only left and right, a straight pair, and stays a dot.
  const std::vector<Case> cases = {
      {"a straight corridor: its two dead ends", {"#####", "#...#", "#####"}, {"#####", "#*.*#", "#####"}},
      {"an L: the corner and both ends", {"####", "#..#", "##.#", "####"}, {"####", "#**#", "##*#", "####"}},
      {"a cross: the middle and four dead ends",
       {"#####", "##.##", "#...#", "##.##", "#####"},
       {"#####", "##*##", "#***#", "##*##", "#####"}},
      {"a T: the branch point, not the straight cells",
       {"#######", "#.....#", "###.###", "###.###", "#######"},
       {"#######", "#*.*.*#", "###.###", "###*###", "#######"}},
      {"an enclosed cell", {"###", "#.#", "###"}, {"###", "#*#", "###"}},
      {"an open room: every cell with three or four ways, corners too",
       {"#####", "#...#", "#...#", "#####"},
       {"#####", "#***#", "#***#", "#####"}},
      {"the edge of the grid counts as closed", {"...", "###"}, {"*.*", "###"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Marked(GridOf(test.rows), test.rows), test.expected);
  }
}

}  // namespace
}  // namespace gb::level
