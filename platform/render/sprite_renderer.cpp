#include "platform/render/sprite_renderer.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/tiles/tilemap.h"

namespace gb {
namespace {

// The logical rect a sprite of def covers around a world point.
Rect SpriteRect(const SpriteDef& def, Vector2 world, Vector2 scale, const Camera2D& camera) {
  const Vector2 center = camera.WorldToScreen(world);
  const float w = static_cast<float>(def.w) / def.pixelsPerUnit * std::abs(scale.x) * camera.pixelsPerUnit;
  const float h = static_cast<float>(def.h) / def.pixelsPerUnit * std::abs(scale.y) * camera.pixelsPerUnit;
  return {center.x - w * 0.5f, center.y - h * 0.5f, w, h};
}

}  // namespace

void SpriteRenderer::DrawWorld(Renderer& renderer, const Camera2D& camera) {
  if (!sprite) return;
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
  for (const auto& [yx, tile] : map->tiles()) {
    if (tile <= 0 || tile >= static_cast<int>(tileSprites.size()) || !tileSprites[static_cast<size_t>(tile)]) continue;
    const SpriteDef& def = *tileSprites[static_cast<size_t>(tile)].def();
    const Vector3 at = map->CellToWorld({yx.second, yx.first});
    renderer.DrawSprite(def, SpriteRect(def, at.xy(), {1, 1}, camera), 0.0f, color);
  }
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
