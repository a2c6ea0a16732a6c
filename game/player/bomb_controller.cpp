/*
 * Places bombs and carries each from fuse to blast in a coroutine of its own. TryBomb checks the
 * count and the open panels, then starts PlaceBomb, which takes one bomb from the count, waits,
 * spawns the centre, sends Explode in four directions and gives the bomb back. Explode lays
 * segments until something in explosionLayerMask stops it, and ClearDestructible then swaps a
 * destructible tile for its effect. BombOwner sits on the bomb and removes it once its owner is
 * gone.
 */
#include "game/player/bomb_controller.h"

#include "game/player/feedback.h"

#include "game/foundation/layers.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/level/resume_card.h"
#include "game/player/explosions.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/random/random.h"
#include "platform/ui/widgets.h"

namespace gb {

void BombController::OnEnable() { bombsRemaining_ = bombAmount; }

bool BombController::PanelsBlock() {
  const GameManager* manager = GameManager::instance.get();
  const MenuExit* menu = MenuExit::instance.get();
  // A manager or menu missing from the scene counts as a closed panel and does not block.
  return (manager && Shown(manager->panelStart)) || (menu && Shown(menu->panelExit)) || ResumeCard::Showing();
}

void BombController::ButtonMobile() { TryBomb(); }

bool BombController::TryBomb(bool force) {
  // No test of enabled: a dying player's button still places a bomb while it stands.
  if (bombsRemaining_ <= 0 || (!force && PanelsBlock())) return false;
  StartCoroutine(PlaceBomb());
  return true;
}

void BombController::AddBomb() {
  // Both numbers rise, so the new bomb can be used at once: with an amount of 1 and that bomb
  // ticking, 1 and 0 become 2 and 1.
  bombAmount += 1;
  bombsRemaining_ += 1;
}

void BombController::BombRemove() {
  bombAmount = 0;
  bombsRemaining_ = 0;
}

Sequence BombController::PlaceBomb() {
  const Vector2 position = SnapToGrid(transform().position().xy());
  const ObjectRef bomb(Instantiate(bombPrefab, position));
  // BombOwner destroys a bomb that has no owner, so the owner is set as soon as the bomb is made.
  if (BombOwner* placedBy = bomb ? bomb->GetComponent<BombOwner>() : nullptr) placedBy->owner = &gameObject();
  Play<SoundBylk>();
  // Taken before the fuse and returned after the blast, which is what limits the bombs out at
  // once.
  bombsRemaining_ -= 1;

  co_await WaitForSeconds(bombFuseTime);

  // The position is read again in case the bomb moved during its fuse; if the bomb is gone, the
  // blast falls where it was placed.
  const Vector2 center = SnapToGrid(bomb ? bomb->transform.position().xy() : position);
  GameObject* segment = Instantiate(explosionPrefab, center);
  // An empty list means a blast without a sound, and no index is drawn for it.
  if (!fireMas.empty()) {
    sound = fireMas[static_cast<size_t>(Random::Range(0, static_cast<int>(fireMas.size())))];
    if (AudioSource* s = sound.get()) s->Play();
  }
  if (auto* blast = segment ? segment->GetComponent<Explosions>() : nullptr) {
    blast->SetActiveRenderer(blast->start);
    blast->DestroyAfter(explosionDuration);
  }
  // Each line starts one step away from the centre, which already has its own segment.
  Explode(center, Vector2::up(), explosionRadius);
  Explode(center, Vector2::down(), explosionRadius);
  Explode(center, Vector2::left(), explosionRadius);
  Explode(center, Vector2::right(), explosionRadius);
  if (Feedback* feedback = Feedback::Instance.get()) feedback->Blast(center);
  if (bomb) Destroy(bomb.get());
  bombsRemaining_ += 1;
}

void BombController::Explode(Vector2 position, Vector2 direction, int lenght) {
  for (; lenght > 0; --lenght) {
    position += direction;
    // The box is smaller than the one-unit step, so obstacles in neighbouring cells do not stop
    // the line.
    if (Physics2D::OverlapBox(position, {0.5f, 0.5f}, 0.0f, explosionLayerMask)) {
      ClearDestructible(position);
      return;  // no segment on the obstacle's cell
    }
    GameObject* segment = Instantiate(explosionPrefab, position);
    if (!segment) return;
    if (auto* blast = segment->GetComponent<Explosions>()) {
      // The remaining length picks the look: an open line of 3 shows middle, middle, end. A line
      // stopped early by an obstacle has no end piece.
      blast->SetActiveRenderer(lenght > 1 ? blast->middle : blast->end);
      blast->SetDirection(direction);
      blast->DestroyAfter(explosionDuration);
    }
  }
}

void BombController::ClearDestructible(Vector2 position) {
  Tilemap* tiles = destructibleTiles.get();
  if (!tiles) return;
  const Vector2Int cell = tiles->WorldToCell(position);
  if (!tiles->HasTile(cell)) return;  // a wall, or something else
  if (destructiblePrefab) Instantiate(destructiblePrefab, position);
  tiles->ClearTile(cell);
}

void BombController::OnTriggerExit2D(const Contact2D& other) {
  // Whoever walks off any bomb makes it solid for everyone.
  if (other.gameObject->layer == layers::kBomb) {
    // While the collider is a trigger, the one who placed the bomb can stand on it and walk off;
    // from here on it blocks.
    if (auto* collider = dynamic_cast<Collider2D*>(other.collider)) collider->SetIsTrigger(false);
  }
}

void BombOwner::Update() {
  // An owner that is merely inactive counts as gone, just like one that no longer exists.
  if (!owner || !owner->activeInHierarchy()) Destroy(gameObject());
}

void BombController::Describe(FieldVisitor& v) {
  v.Field("bombPrefab", bombPrefab);
  v.Field("inputKey", inputKey);
  // What a level can use: a map sets no more than these.
  v.Field("bombFuseTime", bombFuseTime, FieldRange{0.5, 10});
  v.Field("bombAmount", bombAmount, FieldRange{0, 16});
  v.Field("bombsRemaining", bombsRemaining_, FieldFlags::kPrivate);
  v.Field("explosionPrefab", explosionPrefab);
  v.Field("explosionLayerMask", explosionLayerMask);
  v.Field("explosionDuration", explosionDuration, FieldRange{0.1, 5});
  v.Field("explosionRadius", explosionRadius, FieldRange{1, 32});
  v.Field("destructibleTiles", destructibleTiles);
  v.Field("destructiblePrefab", destructiblePrefab);
  v.Field("fireMas", fireMas);
  v.Field("button", button);
  v.Field("sound", sound, FieldFlags::kPrivate);
}

}  // namespace gb
