/*
 * Keeps a grid of tile numbers in one dense array covering a box of cells, and a box2d fixture for
 * each solid cell in a second array laid out the same way. Writing a tile outside the box grows
 * it, while reading there gives 0. SetTile keeps the version, the count and the collider in step,
 * and tells the collider only when a cell turns from empty to full or back. The collider builds
 * from the whole map in BuildShapes and then follows single changes through OnTileChanged.
 */
#include "platform/tiles/tilemap.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/field_json.h"

namespace gb {

// Cells are centred on whole units from the object's position, hence the half before floor: from
// origin 0, x 0.49 falls in cell 0, 0.5 in cell 1 and -0.6 in cell -1, where a bare cast would
// give 0.
Vector2Int Tilemap::WorldToCell(Vector3 world) const {
  const Vector3 origin = transform().position();
  return {static_cast<int>(std::floor(world.x - origin.x + 0.5f)), static_cast<int>(std::floor(world.y - origin.y + 0.5f))};
}

Vector3 Tilemap::CellToWorld(Vector2Int cell) const {
  const Vector3 origin = transform().position();
  return {origin.x + static_cast<float>(cell.x), origin.y + static_cast<float>(cell.y), origin.z};
}

namespace {

bool InBox(Vector2Int cell, Vector2Int min, int width, int height) {
  return cell.x >= min.x && cell.y >= min.y && cell.x < min.x + width && cell.y < min.y + height;
}

// Row by row from min: with min (-2, -1) and width 5, cell (1, 0) is at 1 * 5 + 3 = 8. The cell
// must lie in the box.
size_t IndexIn(Vector2Int cell, Vector2Int min, int width) {
  return static_cast<size_t>(cell.y - min.y) * static_cast<size_t>(width) + static_cast<size_t>(cell.x - min.x);
}

// The box grown to hold the cells from lo to hi as well.
template <class T>
void GrowBox(std::vector<T>& cells, Vector2Int& min, int& width, int& height, Vector2Int lo, Vector2Int hi) {
  // Width 0 means there is no box yet, so min must not be counted in.
  if (width > 0) {
    lo = {std::min(lo.x, min.x), std::min(lo.y, min.y)};
    hi = {std::max(hi.x, min.x + width - 1), std::max(hi.y, min.y + height - 1)};
  }
  const int w = hi.x - lo.x + 1, h = hi.y - lo.y + 1;
  // The new box contains the old one, so equal size means the same box.
  if (w == width && h == height) return;
  std::vector<T> grown(static_cast<size_t>(w) * static_cast<size_t>(h), T{});
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const Vector2Int at{min.x + column, min.y + row};
      grown[IndexIn(at, lo, w)] = cells[IndexIn(at, min, width)];
    }
  }
  cells = std::move(grown);
  min = lo;
  width = w;
  height = h;
}

// The same to hold one cell, with as much room again on the side it grew,
// so a grid filled cell by cell is copied a few times, not once a cell.
template <class T>
void GrowBox(std::vector<T>& cells, Vector2Int& min, int& width, int& height, Vector2Int cell) {
  if (InBox(cell, min, width, height)) return;
  if (width == 0) return GrowBox(cells, min, width, height, cell, cell);
  // A box of columns 0 to 9 asked for column 10 grows to column 15, so the next five columns need
  // no copy.
  const int spareX = std::max(4, width / 2), spareY = std::max(4, height / 2);
  Vector2Int lo = cell, hi = cell;
  if (cell.x < min.x) lo.x -= spareX;
  if (cell.x >= min.x + width) hi.x += spareX;
  if (cell.y < min.y) lo.y -= spareY;
  if (cell.y >= min.y + height) hi.y += spareY;
  GrowBox(cells, min, width, height, lo, hi);
}

}  // namespace

int Tilemap::GetTile(Vector2Int cell) const {
  return InBox(cell, min_, width_, height_) ? cells_[IndexIn(cell, min_, width_)] : 0;
}

void Tilemap::Reach(Vector2Int cell) { GrowBox(cells_, min_, width_, height_, cell); }

void Tilemap::Reserve(Vector2Int min, Vector2Int max) {
  if (min.x <= max.x && min.y <= max.y) GrowBox(cells_, min_, width_, height_, min, max);
}

void Tilemap::SetTile(Vector2Int cell, int tile) {
  const int had = GetTile(cell);
  if (had == tile) return;
  ++version_;
  // Clearing a cell never grows the box, since a cell outside it already reads as 0 and has
  // returned above.
  Reach(cell);
  cells_[IndexIn(cell, min_, width_)] = tile;
  if ((had != 0) != (tile != 0)) {
    // Adding size_t's -1 wraps round and takes one away.
    count_ += tile != 0 ? 1 : static_cast<size_t>(-1);
    if (auto* collider = GetComponent<TilemapCollider2D>()) collider->OnTileChanged(cell, tile != 0);
  }
}

void Tilemap::Describe(FieldVisitor& v) {
  // The grid as "x,y" -> tile, so a dump shows which cells are still full.
  FieldAccess access;
  access.get = [this](Json& out) {
    out = Json::object();
    ForEachTile([&out](Vector2Int cell, int tile) { out[std::to_string(cell.x) + "," + std::to_string(cell.y)] = tile; });
  };
  v.Visit("tiles", FieldFlags::kPrivate, access);
}

void TilemapCollider2D::BuildShapes(b2Body& body) {
  OnShapesDropped();
  if (const Tilemap* map = GetComponent<Tilemap>()) {
    // One box of slots, the grid's own, made at once.
    const Tilemap::Box box = map->box();
    if (box.width > 0) GrowBox(cells_, min_, width_, height_, box.min, {box.min.x + box.width - 1, box.min.y + box.height - 1});
    map->ForEachTile([&](Vector2Int cell, int) { AddCell(body, cell); });
  }
}

void TilemapCollider2D::OnShapesDropped() {
  std::vector<b2Fixture*>().swap(cells_);  // let the slots go now, not with the scene's last objects
  min_ = {0, 0};
  width_ = height_ = 0;
  fixtures_ = 0;
}

// The reference points into cells_, so it holds only until the box next grows.
b2Fixture*& TilemapCollider2D::Slot(Vector2Int cell) {
  GrowBox(cells_, min_, width_, height_, cell);
  return cells_[IndexIn(cell, min_, width_)];
}

void TilemapCollider2D::AddCell(b2Body& body, Vector2Int cell) {
  b2PolygonShape box;
  // Half extents of 0.5 make a box one unit wide, centred on the cell as CellToWorld places it,
  // plus the offset.
  box.SetAsBox(0.5f, 0.5f, {static_cast<float>(cell.x) + offset.x, static_cast<float>(cell.y) + offset.y}, 0.0f);
  b2Fixture*& slot = Slot(cell);
  if (!slot) ++fixtures_;
  slot = AddShape(body, box);
}

void TilemapCollider2D::OnTileChanged(Vector2Int cell, bool present) {
  // Looked up without Slot, which would grow the box just to find nothing.
  b2Fixture* fixture = InBox(cell, min_, width_, height_) ? cells_[IndexIn(cell, min_, width_)] : nullptr;
  if (!present) {
    if (!fixture) return;
    RemoveShape(fixture);
    cells_[IndexIn(cell, min_, width_)] = nullptr;
    --fixtures_;
  } else if (!fixture && body() && isActiveAndEnabled()) {
    AddCell(*body(), cell);
  }
}

}  // namespace gb
