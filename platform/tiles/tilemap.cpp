#include "platform/tiles/tilemap.h"

#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/field_json.h"

namespace gb {

Vector2Int Tilemap::WorldToCell(Vector3 world) const {
  const Vector3 origin = transform().position();
  return {static_cast<int>(std::floor(world.x - origin.x + 0.5f)), static_cast<int>(std::floor(world.y - origin.y + 0.5f))};
}

Vector3 Tilemap::CellToWorld(Vector2Int cell) const {
  const Vector3 origin = transform().position();
  return {origin.x + static_cast<float>(cell.x), origin.y + static_cast<float>(cell.y), origin.z};
}

int Tilemap::GetTile(Vector2Int cell) const {
  const auto it = tiles_.find({cell.y, cell.x});
  return it == tiles_.end() ? 0 : it->second;
}

void Tilemap::SetTile(Vector2Int cell, int tile) {
  const bool had = HasTile(cell);
  if (GetTile(cell) != tile) ++version_;
  if (tile == 0) {
    tiles_.erase({cell.y, cell.x});
  } else {
    tiles_[{cell.y, cell.x}] = tile;
  }
  if (had != (tile != 0)) {
    if (auto* collider = GetComponent<TilemapCollider2D>()) collider->OnTileChanged(cell, tile != 0);
  }
}

void Tilemap::Describe(FieldVisitor& v) {
  // The grid as "x,y" -> tile, so a dump shows which cells are still full.
  FieldAccess access;
  access.get = [this](Json& out) {
    out = Json::object();
    for (const auto& [yx, tile] : tiles_) out[std::to_string(yx.second) + "," + std::to_string(yx.first)] = tile;
  };
  v.Visit("tiles", FieldFlags::kPrivate, access);
}

void TilemapCollider2D::BuildShapes(b2Body& body) {
  cells_.clear();
  if (const Tilemap* map = GetComponent<Tilemap>()) {
    for (const auto& [yx, tile] : map->tiles()) AddCell(body, {yx.second, yx.first});
  }
}

void TilemapCollider2D::AddCell(b2Body& body, Vector2Int cell) {
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f, {static_cast<float>(cell.x) + offset.x, static_cast<float>(cell.y) + offset.y}, 0.0f);
  cells_[Key(cell)] = AddShape(body, box);
}

void TilemapCollider2D::OnTileChanged(Vector2Int cell, bool present) {
  const auto it = cells_.find(Key(cell));
  if (!present) {
    if (it == cells_.end()) return;
    RemoveShape(it->second);
    cells_.erase(it);
  } else if (it == cells_.end() && body() && isActiveAndEnabled()) {
    AddCell(*body(), cell);
  }
}

}  // namespace gb
