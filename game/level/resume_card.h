#pragma once
// Back from out of sight (a hidden tab, a minimised window, a phone that was
// held upright), a level in play does not go on by itself: it waits under a
// card that says to tap to go on, so no ghost has moved while the player
// looked away. The card is no pause panel (no ad, no exit choices); a tap
// anywhere on it, or a key or a pad's button, goes on.

#include "game/foundation/language.h"
#include "platform/ui/graphic.h"

namespace gb {

class ResumeCard : public Component {
  GB_COMPONENT(ResumeCard)

  static inline Ref<ResumeCard> instance;

  ObjectRef card;  // the full-screen layer
  Ref<Text> hint;  // what to tap or press

  // While the card shows the level stands still and takes no bombs.
  static bool Showing();
  void GoOn();

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override { v.Operation("GoOn", [this] { GoOn(); }); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  unsigned seen_ = 0;  // the comebacks already answered
};

}  // namespace gb
