#pragma once
// The coin wallet of a scene: it loads the balance at creation, writes it back
// after every change and shows it in every coin label of the scene.

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace gb {

class Game : public Component {
  GB_COMPONENT(Game)

  // The live wallet of the scene: the first one created (a second one in the
  // same scene removes its own object).
  static inline Ref<Game> Instance;

  std::vector<Ref<Text>> allCoinsUIText;
  int Coins = 0;  // the balance; the stored one replaces it at creation

  // Takes the amount and saves the balance; the labels wait for UpdateAllCoinsUIText.
  void UseCoins(int amount);
  bool HasEnoughCoins(int amount) const { return Coins >= amount; }
  void UpdateAllCoinsUIText();
  // The reward of a won level.
  void KonecMissii(int value);
  // The penalty of a lost level (the level manager asks only when it is covered).
  void KonecLose(int value);

  void Describe(FieldVisitor& v) override {
    v.Field("allCoinsUIText", allCoinsUIText);
    v.Field("Coins", Coins);
  }

 protected:
  void Awake() override;
  void Start() override { UpdateAllCoinsUIText(); }
};

}  // namespace gb
