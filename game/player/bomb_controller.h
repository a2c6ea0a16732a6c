#pragma once
// Bombs: placed on the nearest grid point by a key or the on-screen button,
// they tick for their fuse, then blast along the grid in four directions; each
// line stops at the first wall or block, and a block it hits is replaced by
// its destruction effect. Bombs do not set each other off.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/keys.h"
#include "platform/tiles/tilemap.h"

namespace gb {

class Button;

class BombController : public Component {
  GB_COMPONENT(BombController)

  // Bomb
  Prefab bombPrefab;  // its collider starts as a trigger on the layer "Bomb"
  KeyCode inputKey = KeyCode::Space;
  float bombFuseTime = 3.0f;  // seconds
  int bombAmount = 1;         // bombs out at once
  // Explosion
  Prefab explosionPrefab;  // one blast segment, with an Explosions
  LayerMask explosionLayerMask;
  float explosionDuration = 1.0f;  // seconds a segment lasts
  int explosionRadius = 1;         // cells a line reaches
  // Destructible
  Ref<Tilemap> destructibleTiles;
  Prefab destructiblePrefab;
  std::vector<Ref<AudioSource>> fireMas;  // blast sounds, one picked per explosion
  Ref<Button> button;                     // the player's on-screen bomb button

  int bombsRemaining() const { return bombsRemaining_; }
  void SetBombsRemaining(int count) { bombsRemaining_ = count; }

  // A bombing ghost's bomb, at once: the key's tests without the key.
  void ButtonMobile();
  // The player's on-screen bomb button: the press waits for the player's
  // next command (see PlayerInputs).
  void Press() { pressed_ = true; }
  bool TakePress() {
    const bool was = pressed_;
    pressed_ = false;
    return was;
  }
  // A bomb where one may go down now (one remaining, no panel over the level
  // unless forced); true when it did.
  bool TryBomb(bool force = false);
  void AddBomb();
  void BombRemove();

  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnTriggerExit2D(const Contact2D& other) override;

 private:
  static bool PanelsBlock();
  Sequence PlaceBomb();
  void Explode(Vector2 position, Vector2 direction, int lenght);
  void ClearDestructible(Vector2 position);

  int bombsRemaining_ = 0;
  bool pressed_ = false;
  Ref<AudioSource> sound;  // the blast sound picked last
};

// On a bomb: the one who placed it. A bomb whose owner has left the maze (a
// player at the exit, a ghost at the end of its death) never explodes, and
// fizzles out rather than stay as a block nothing can clear.
class BombOwner : public Component {
  GB_COMPONENT(BombOwner)

  ObjectRef owner;

  void Describe(FieldVisitor& v) override { v.Field("owner", owner); }

 protected:
  void Update() override;
};

}  // namespace gb
