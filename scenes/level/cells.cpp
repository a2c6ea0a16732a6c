/*
 * Reduces a level map to a grid of open and closed cells, and works out from it where nodes belong
 * and which ways lead from each. Junctions come from the shape of the grid alone, and the cells of
 * passages and ghosts are then added to them. The grid is a copy, so it does not follow later
 * changes to the map.
 */
#include "scenes/level/cells.h"

#include <algorithm>

namespace gb::level {

OpenGrid OpenGrid::Of(const LevelMap& map) {
  OpenGrid grid{map.width, map.height, std::vector<bool>(static_cast<size_t>(map.width * map.height), false)};
  for (int row = 0; row < map.height; ++row) {
    for (int column = 0; column < map.width; ++column) {
      const Vector2Int cell = map.CellOf(column, row);
      // The map is read by column and row but stored by cell, so the index must come from CellOf's
      // result: cell (2, 1) in a map 15 wide is entry 17.
      grid.open[static_cast<size_t>(cell.y * map.width + cell.x)] = !map.Wall(column, row) && !map.Block(column, row);
    }
  }
  return grid;
}

bool IsJunction(const OpenGrid& grid, int x, int y) {
  if (!grid.Open(x, y)) return false;
  const bool up = grid.Open(x, y + 1), down = grid.Open(x, y - 1);
  const bool left = grid.Open(x - 1, y), right = grid.Open(x + 1, y);
  const int count = up + down + left + right;
  // Only a straight corridor is left out; corners, dead ends and closed-in cells count too. Cells
  // at the edge ask about neighbours outside the grid, so Open must accept such coordinates.
  const bool straight = count == 2 && ((up && down) || (left && right));
  return !straight;
}

std::vector<Vector2Int> JunctionCells(const OpenGrid& grid) {
  std::vector<Vector2Int> cells;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (IsJunction(grid, x, y)) cells.push_back({x, y});
    }
  }
  return cells;
}

std::vector<Vector2Int> NodeCells(const LevelMap& map, const OpenGrid& grid) {
  std::vector<Vector2Int> cells = JunctionCells(grid);
  for (const MapObject& o : map.objects) {
    // The search covers cells added by this loop as well, so two ghosts on one cell give one node.
    if ((o.kind == "passage" || o.kind == "ghost") && std::find(cells.begin(), cells.end(), o.cell) == cells.end()) {
      cells.push_back(o.cell);
    }
  }
  return cells;
}

namespace {
constexpr Vector2Int kWays[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // up, right, down, left

bool Inside(const OpenGrid& grid, Vector2Int c) { return c.x >= 0 && c.y >= 0 && c.x < grid.width && c.y < grid.height; }
}  // namespace

std::vector<Vector2Int> NodeWays(const OpenGrid& grid, Vector2Int cell) {
  std::vector<Vector2Int> ways;
  for (const Vector2Int way : kWays) {
    const Vector2Int first{cell.x + way.x, cell.y + way.y}, second{cell.x + 2 * way.x, cell.y + 2 * way.y};
    // Both the next cell and the one after must be open, but cells outside the grid count as
    // clear, so a way may lead off the map at a passage.
    const bool clear = (!Inside(grid, first) || grid.Open(first.x, first.y)) &&
                       (!Inside(grid, second) || grid.Open(second.x, second.y));
    if (clear) ways.push_back(way);
  }
  return ways;
}

Vector2Int InwardOf(const OpenGrid& grid, Vector2Int cell) {
  // Points away from the nearest edge: in a grid 15 wide and 11 high, (14, 5) gives {-1, 0}. Ties
  // go to left, right, bottom, then top, and a closed cell there falls back to the first open
  // neighbour.
  const int toLeft = cell.x, toRight = grid.width - 1 - cell.x, toBottom = cell.y, toTop = grid.height - 1 - cell.y;
  const int nearest = std::min({toLeft, toRight, toBottom, toTop});
  const Vector2Int away = nearest == toLeft ? Vector2Int{1, 0} : nearest == toRight ? Vector2Int{-1, 0}
                          : nearest == toBottom ? Vector2Int{0, 1} : Vector2Int{0, -1};
  if (grid.Open(cell.x + away.x, cell.y + away.y)) return away;
  for (const Vector2Int way : kWays) {
    if (grid.Open(cell.x + way.x, cell.y + way.y)) return way;
  }
  // Closed in on all four sides: callers get no direction.
  return {0, 0};
}

}  // namespace gb::level
