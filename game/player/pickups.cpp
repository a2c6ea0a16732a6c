/*
 * Carries a broken block from its effect to the power-up it may leave, and the power-up to the
 * player who takes it. Destructible sets its own end when it starts, and the item is drawn only as
 * it is destroyed, so the drop appears after the effect. ItemPickup then changes the bomb or
 * movement component of the player that touches it.
 */
#include "game/player/pickups.h"

#include "game/foundation/sound_players.h"
#include "game/player/bomb_controller.h"
#include "game/player/feedback.h"
#include "game/player/movement_controller.h"
#include "platform/random/random.h"

namespace gb {

void Destructible::Start() {
  Destroy(gameObject(), destructionTime);
  if (Feedback* feedback = Feedback::Instance.get()) feedback->BlockBroken(transform().position().xy(), chip);
}

void Destructible::OnDestroy() {
  // Nothing drops into a scene that is ending.
  if (Engine::Current().unloading()) return;
  // A block with nothing to drop returns before any draw, so it takes no number from the shared
  // random sequence.
  if (spawnableItems.empty()) return;
  // Two draws, in this order: whether, then which.
  if (Random::value() < itemSpawnChance) {
    const int index = Random::Range(0, static_cast<int>(spawnableItems.size()));
    Instantiate(spawnableItems[static_cast<size_t>(index)], transform().position());
  }
}

void Destructible::Describe(FieldVisitor& v) {
  v.Field("destructionTime", destructionTime, FieldRange{0.1, 5});
  v.Field("itemSpawnChance", itemSpawnChance, FieldRange{0, 1});
  v.Field("spawnableItems", spawnableItems);
  v.Field("chip", chip);
}

void ItemPickup::OnTriggerEnter2D(const Contact2D& other) {
  if (other.gameObject->tag != "Player") return;  // ghosts and anything else pass over it
  OnItemPickup(*other.gameObject);
  Play<SoundBonys>();
  switch (type) {
    case ItemType::ExtraBomb: Play<SoundBonusBomb>(); break;
    case ItemType::BlastRadius: Play<SoundBonusFire>(); break;
    case ItemType::SpeedIncrease: Play<SoundBonusSpeed>(); break;
  }
}

// The item is used up even when the player lacks the component it would improve.
void ItemPickup::OnItemPickup(GameObject& player) {
  switch (type) {
    case ItemType::ExtraBomb:
      if (auto* bombs = player.GetComponent<BombController>()) bombs->AddBomb();
      break;
    case ItemType::BlastRadius:
      if (auto* bombs = player.GetComponent<BombController>()) bombs->explosionRadius += 1;
      break;
    case ItemType::SpeedIncrease:
      if (auto* movement = player.GetComponent<MovementController>()) movement->speed += 1.0f;
      break;
  }
  Destroy(gameObject());
}

}  // namespace gb
