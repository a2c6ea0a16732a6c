#include "scenes/level/cells.h"

namespace gb::level {

OpenGrid OpenGrid::Of(const LevelMap& map) {
  OpenGrid grid{map.width, map.height, std::vector<bool>(static_cast<size_t>(map.width * map.height), false)};
  for (int row = 0; row < map.height; ++row) {
    for (int column = 0; column < map.width; ++column) {
      const Vector2Int cell = map.CellOf(column, row);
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

}  // namespace gb::level
