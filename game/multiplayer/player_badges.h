#pragma once
// The badges of a scene with several players: each repeats, frame by frame,
// the sprite its player's character shows (its skin and animation, its
// death too). Player 1's badge is the level manager's; Player2Podmoga keeps
// player 2's, and Player3Podmoga those of players 2 and 3 along with the two
// control help panels of players 2 and 3.

#include "platform/core/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace gb {

class Player2Podmoga : public Component {
  GB_COMPONENT(Player2Podmoga)

  Ref<Image> logoPlayer2;
  Ref<SpriteRenderer> playerSprite2;

  void Describe(FieldVisitor& v) override {
    v.Field("logoPlayer2", logoPlayer2);
    v.Field("playerSprite2", playerSprite2);
  }

 protected:
  void Update() override { Logo2(); }

 private:
  void Logo2();
};

class Player3Podmoga : public Component {
  GB_COMPONENT(Player3Podmoga)

  ObjectRef panelSteerling;   // player 2's control help
  Ref<Text> StirlingText;     // the caption of its button
  ObjectRef panelSteerling3;  // player 3's control help
  Ref<Text> StirlingText3;
  Ref<Image> logoPlayer2;
  Ref<SpriteRenderer> playerSprite2;
  Ref<Image> logoPlayer3;
  Ref<SpriteRenderer> playerSprite3;

  // The help buttons of players 2 and 3.
  void PokazStirling();
  void PokazStirling3();

  static std::string ShowCaption();
  static std::string HideCaption();

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override {
    v.Operation("PokazStirling", [this] { PokazStirling(); });
    v.Operation("PokazStirling3", [this] { PokazStirling3(); });
  }

 protected:
  void Start() override;
  void Update() override { Logo2(); }

 private:
  void Logo2();
};

// Copies what a character shows into its badge; either may be unset.
void CopyBadge(const Ref<Image>& badge, const Ref<SpriteRenderer>& shown);

}  // namespace gb
