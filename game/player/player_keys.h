#pragma once
// The keys of each player on a shared keyboard, as the game names them: the
// bomb key by the player's number, the four ways and the bomb as a help
// line shows them ("W A S D + Space"), and a label that shows them.

#include <string>

#include "platform/input/keys.h"
#include "platform/ui/graphic.h"

namespace gb {

// Space for player 1, Enter for 2, U for 3; none for a fourth.
KeyCode BombKeyOf(int player);
// Up, left, down, right and the bomb, as keyboards put them; "" for a
// player without keys.
std::string PlayerKeys(int player);

// Shows the keys of players first to last on the Text of its object: one
// player's alone, or several as "1: W A S D + Space    2: ...".
class KeysLabel : public Component {
  GB_COMPONENT(KeysLabel)

  int first = 1;
  int last = 0;  // 0: first alone

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
};

}  // namespace gb
