#pragma once
// A small heads-up display of one player: how many bombs it may lay at once,
// how far its blasts reach and how fast it walks. A power-up's effect shows
// the moment it is taken, with a little pulse.

#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

namespace gb {

class PlayerStats : public Component {
  GB_COMPONENT(PlayerStats)

  Ref<BombController> bombs;
  Ref<MovementController> movement;
  Ref<Text> bombsText;
  Ref<Text> radiusText;
  Ref<Text> speedText;
  Ref<Animator> bombsPulse;  // trigger "Up" when the value grows
  Ref<Animator> radiusPulse;
  Ref<Animator> speedPulse;

  void Describe(FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  int shownBombs_ = -1, shownRadius_ = -1, shownSpeed_ = -1;
};

}  // namespace gb
