/*
 * Turns sprites and tile grids into screen rectangles and hands them to the renderer. Both
 * components register with the current Renderer when enabled and unregister when disabled, and
 * DrawWorld does the drawing, with SpriteRect as the shared step from world to screen. The tile
 * grid also reports a key, an edge test and bounds for its look; these have to follow the same
 * tiles, sprites and colour that its DrawWorld uses, or they would describe a different picture.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/tiles/tilemap.h"

namespace gb {
namespace {

// The logical rect a sprite of def covers around a world point.
Rect SpriteRect(const SpriteDef& def, Vector2 world, Vector2 scale, const Camera2D& camera) {
  const Vector2 center = camera.WorldToScreen(world);
  // A sprite 32 pixels wide at 16 pixels per unit, with scale -1.5 and a camera of 40 pixels per
  // unit, comes out 32 / 16 * 1.5 * 40 = 120 wide. The sign of the scale is dropped here because
  // mirroring goes through the flip flags.
  const float w = static_cast<float>(def.w) / def.pixelsPerUnit * std::abs(scale.x) * camera.pixelsPerUnit;
  const float h = static_cast<float>(def.h) / def.pixelsPerUnit * std::abs(scale.y) * camera.pixelsPerUnit;
  return {center.x - w * 0.5f, center.y - h * 0.5f, w, h};
}

}  // namespace

void SpriteRenderer::DrawWorld(Renderer& renderer, const Camera2D& camera) {
  if (!sprite) return;
  // A negative scale mirrors the sprite, so flipX together with a negative x scale cancels out.
  const Vector2 scale = transform().lossyScale();
  const Rect rect = SpriteRect(*sprite.def(), transform().position().xy(), scale, camera);
  // The world turns counter-clockwise with positive angles; the screen, clockwise.
  renderer.DrawSprite(*sprite.def(), rect, -transform().rotation(), color, flipX != (scale.x < 0), flipY != (scale.y < 0));
}

void SpriteRenderer::Describe(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("color", color);
  v.Field("sortingOrder", sortingOrder);
  v.Field("flipX", flipX);
  v.Field("flipY", flipY);
}

void SpriteRenderer::OnEnable() {
  if (Renderer* r = Renderer::Current()) r->AddWorldDrawable(this, this);
}

void SpriteRenderer::OnDisable() {
  if (Renderer* r = Renderer::Current()) r->RemoveWorldDrawable(this);
}

void TilemapRenderer::DrawWorld(Renderer& renderer, const Camera2D& camera) {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map) return;
  map->ForEachTile([&](Vector2Int cell, int tile) {
    // Skips numbers that pick no sprite: 0 and below, past the end of the list, or an empty entry.
    // lookBounds has to skip the same ones.
    if (tile <= 0 || tile >= static_cast<int>(tileSprites.size()) || !tileSprites[static_cast<size_t>(tile)]) return;
    const SpriteDef& def = *tileSprites[static_cast<size_t>(tile)].def();
    const Vector3 at = map->CellToWorld(cell);
    renderer.DrawSprite(def, SpriteRect(def, at.xy(), {1, 1}, camera), 0.0f, color);
  });
}

uint64_t TilemapRenderer::lookKey() const {
  const Tilemap* map = GetComponent<Tilemap>();
  // The map's address goes in too, so two grids at the same version get different keys. Addresses
  // make the key meaningful only within one run.
  uint64_t key = map ? map->version() * 1000003u + reinterpret_cast<uintptr_t>(map) : 0;
  // Multiplying after each xor makes the order count: swapping two entries of tileSprites gives
  // another key.
  const auto mix = [&key](uint64_t part) { key = (key ^ part) * 1099511628211ull; };
  mix(static_cast<uint64_t>(sortingOrder));
  for (float channel : {color.r, color.g, color.b, color.a}) mix(static_cast<uint64_t>(channel * 65535.0f));
  for (const Sprite& sprite : tileSprites) mix(reinterpret_cast<uintptr_t>(sprite.def()));
  return key;
}

bool TilemapRenderer::hardEdged() const {
  if (color.a < 1.0f) return false;
  // Looks at the whole list, including sprites that no cell uses at the moment.
  for (const Sprite& sprite : tileSprites) {
    if (sprite && !SpriteLibrary::HardEdged(*sprite.def())) return false;
  }
  return true;
}

Rect TilemapRenderer::lookBounds(const Camera2D& camera) const {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map || map->empty()) return {};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  map->ForEachTile([&](Vector2Int cell, int tile) {
    if (tile <= 0 || tile >= static_cast<int>(tileSprites.size()) || !tileSprites[static_cast<size_t>(tile)]) return;
    const SpriteDef& def = *tileSprites[static_cast<size_t>(tile)].def();
    const Rect r = SpriteRect(def, map->CellToWorld(cell).xy(), {1, 1}, camera);
    // The first tile sets the bounds, so the starting zeros don't stretch them to the screen's
    // corner.
    if (first) {
      x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
      first = false;
    }
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
  });
  return {x0, y0, x1 - x0, y1 - y0};
}

void TilemapRenderer::Describe(FieldVisitor& v) {
  v.Field("tileSprites", tileSprites);
  v.Field("color", color);
  v.Field("sortingOrder", sortingOrder);
}

void TilemapRenderer::OnEnable() {
  if (Renderer* r = Renderer::Current()) r->AddWorldDrawable(this, this);
}

void TilemapRenderer::OnDisable() {
  if (Renderer* r = Renderer::Current()) r->RemoveWorldDrawable(this);
}

}  // namespace gb
