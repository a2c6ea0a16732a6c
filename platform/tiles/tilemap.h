#pragma once
// The tile grid: cells centred on whole-unit points from the grid object's
// position, so cell (i, j) of a grid at the origin is centred at (i, j). A tile
// is a number (0: empty); renderers map numbers to sprites.

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace gb {

class Tilemap : public Component {
  GB_COMPONENT(Tilemap)

  // The cell that holds a world point (a point on a border goes up and right).
  Vector2Int WorldToCell(Vector3 world) const;
  Vector3 CellToWorld(Vector2Int cell) const;

  int GetTile(Vector2Int cell) const;
  bool HasTile(Vector2Int cell) const { return GetTile(cell) != 0; }
  // Sets a cell's tile (0 clears it); the grid's collider follows at once.
  void SetTile(Vector2Int cell, int tile);
  void ClearTile(Vector2Int cell) { SetTile(cell, 0); }

  // Calls f(cell, tile) for every non-empty cell, in row order (y, then x).
  template <class F>
  void ForEachTile(F&& f) const {
    for (int row = 0; row < height_; ++row) {
      const int* line = cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_);
      for (int column = 0; column < width_; ++column) {
        if (line[column] != 0) f(Vector2Int{min_.x + column, min_.y + row}, line[column]);
      }
    }
  }
  bool empty() const { return count_ == 0; }
  // The box of cells the grid keeps (it holds every tile); Reserve makes it
  // hold the cells from min to max at once, for a grid filled cell by cell.
  struct Box {
    Vector2Int min;
    int width = 0, height = 0;
  };
  Box box() const { return {min_, width_, height_}; }
  void Reserve(Vector2Int min, Vector2Int max);
  // Counts the changes of any cell, so a picture of the grid knows it is old.
  uint64_t version() const { return version_; }

  void Describe(FieldVisitor& v) override;

 private:
  // Grows the box of cells to hold this one.
  void Reach(Vector2Int cell);

  // The tiles of a box of cells, row after row from the lowest; it grows
  // (with room to spare) when a tile is set outside it, and never shrinks.
  std::vector<int> cells_;
  Vector2Int min_{0, 0};
  int width_ = 0, height_ = 0;
  size_t count_ = 0;  // cells that hold a tile
  uint64_t version_ = 0;
};

// One solid box per tile of the Tilemap on the same object, on the object's
// layer. Clearing a tile removes its box in the same step.
class TilemapCollider2D : public Collider2D {
  GB_COMPONENT(TilemapCollider2D)

  void OnTileChanged(Vector2Int cell, bool present);
  size_t shapeCount() const { return fixtures_; }

 protected:
  void BuildShapes(b2Body& body) override;
  void OnShapesDropped() override;

 private:
  void AddCell(b2Body& body, Vector2Int cell);
  b2Fixture*& Slot(Vector2Int cell);
  // The box of each tile, over the same box of cells as the grid's (made
  // again when that grows); fixtures_ counts those made.
  std::vector<b2Fixture*> cells_;
  Vector2Int min_{0, 0};
  int width_ = 0, height_ = 0;
  size_t fixtures_ = 0;
};

}  // namespace gb
