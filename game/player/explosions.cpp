/*
 * Picks a blast segment's look, turns it along its line and schedules its removal, as
 * BombController asks. A separate component presses an enemy's bomb button every frame; TryBomb
 * refuses the presses made while no bomb remains or a panel is open.
 */
#include "game/player/explosions.h"

#include <cmath>

#include "game/player/bomb_controller.h"

namespace gb {

void Explosions::SetActiveRenderer(const Ref<AnimatedBomb>& renderer) {
  for (const Ref<AnimatedBomb>* piece : {&start, &middle, &end}) {
    if (AnimatedBomb* p = piece->get()) p->SetEnabled(*piece == renderer);
  }
}

void Explosions::SetDirection(Vector2 direction) {
  transform().SetRotation(std::atan2(direction.y, direction.x) * kRadiansToDegrees);
}

void Explosions::DestroyAfter(float seconds) { Destroy(gameObject(), seconds); }

void Explosions::Describe(FieldVisitor& v) {
  v.Field("start", start);
  v.Field("middle", middle);
  v.Field("end", end);
}

void SceletonBomb::Update() {
  if (GameObject* enemy = protivnic.get()) {
    if (auto* bombs = enemy->GetComponent<BombController>()) bombs->ButtonMobile();
  }
}

}  // namespace gb
