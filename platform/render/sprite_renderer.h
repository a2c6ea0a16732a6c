#pragma once
// Sprites in the world: a sprite at its object's position, turned with the
// object's rotation and scaled with its scale, tinted, in a sorting order.
// Enabled is shown; disabled is hidden.

#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace gb {

class SpriteRenderer : public Component, public WorldDrawable {
  GB_COMPONENT(SpriteRenderer)

  Sprite sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  int DrawOrder() const override { return sortingOrder; }
  void DrawWorld(Renderer& renderer, const Camera2D& camera) override;
  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The tiles of the Tilemap on the same object, each drawn with the sprite its
// number picks in tileSprites. A grid's look stands still until a tile, the
// sprites or the colour change.
class TilemapRenderer : public Component, public WorldDrawable {
  GB_COMPONENT(TilemapRenderer)

  std::vector<Sprite> tileSprites;  // index = tile number; 0 is empty
  Color color = Color::white();
  int sortingOrder = 0;

  int DrawOrder() const override { return sortingOrder; }
  void DrawWorld(Renderer& renderer, const Camera2D& camera) override;
  bool standsStill() const override { return true; }
  uint64_t lookKey() const override;
  bool hardEdged() const override;
  Rect lookBounds(const Camera2D& camera) const override;
  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gb
