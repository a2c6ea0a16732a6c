#pragma once
// The rules of a level's cells, as pure functions over the grid, so the
// builder, the level checker and the tests share them.

#include <vector>

#include "platform/core/math.h"
#include "scenes/level/level_map.h"

namespace gb::level {

// Which cells of a map are open at the start: no wall and no block. Indexed by
// world cell (x right, y up): open[y * width + x].
struct OpenGrid {
  int width = 0;
  int height = 0;
  std::vector<bool> open;

  static OpenGrid Of(const LevelMap& map);
  bool Open(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && open[static_cast<size_t>(y * width + x)];
  }
};

// Where a ghost may choose its way: every open cell whose open neighbours are
// not exactly two opposite ones (corners, junctions, dead ends and enclosed
// cells). A ghost only turns at such a cell, and only there can its way end,
// so it always reaches one before it could stop at a wall or a block. In
// world cells, bottom row first, left to right.
std::vector<Vector2Int> JunctionCells(const OpenGrid& grid);
bool IsJunction(const OpenGrid& grid, int x, int y);

// Every cell a level puts a node on: the junctions, every passage's mouth and
// every ghost's start, so a ghost never has to reach a wall before it may
// choose its way.
std::vector<Vector2Int> NodeCells(const LevelMap& map, const OpenGrid& grid);

// The ways a node offers at the start of a level, as a node tests them: a
// way is open when its first two cells hold no wall or block (outside the
// map nothing stands). Up, right, down, left.
std::vector<Vector2Int> NodeWays(const OpenGrid& grid, Vector2Int cell);

// The way into the maze from a passage's cell: its open neighbour, the one
// away from the nearest edge when it has several; zero when it has none.
Vector2Int InwardOf(const OpenGrid& grid, Vector2Int cell);

}  // namespace gb::level
