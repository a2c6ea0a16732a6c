#pragma once
// The tile grid: cells centred on whole-unit points from the grid object's
// position, so cell (i, j) of a grid at the origin is centred at (i, j). A tile
// is a number (0: empty); renderers map numbers to sprites.

#include <cstdint>
#include <map>
#include <unordered_map>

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

  // Every non-empty cell, in row order (y, then x).
  const std::map<std::pair<int, int>, int>& tiles() const { return tiles_; }
  // Counts the changes of any cell, so a picture of the grid knows it is old.
  uint64_t version() const { return version_; }

  void Describe(FieldVisitor& v) override;

 private:
  std::map<std::pair<int, int>, int> tiles_;  // (y, x) -> tile
  uint64_t version_ = 0;
};

// One solid box per tile of the Tilemap on the same object, on the object's
// layer. Clearing a tile removes its box in the same step.
class TilemapCollider2D : public Collider2D {
  GB_COMPONENT(TilemapCollider2D)

  void OnTileChanged(Vector2Int cell, bool present);
  size_t shapeCount() const { return cells_.size(); }

 protected:
  void BuildShapes(b2Body& body) override;
  void OnShapesDropped() override { cells_.clear(); }

 private:
  void AddCell(b2Body& body, Vector2Int cell);
  static int64_t Key(Vector2Int cell) { return (static_cast<int64_t>(cell.y) << 32) ^ static_cast<uint32_t>(cell.x); }
  std::unordered_map<int64_t, b2Fixture*> cells_;
};

}  // namespace gb
