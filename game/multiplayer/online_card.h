#pragma once
// The card that ends an online match before its end: the connection to the
// other players was lost, or the relay found the players' games apart. The
// match stands still under it; its one way on is the menu.

#include "game/foundation/language.h"
#include "platform/ui/graphic.h"

namespace gb {

class OnlineCard : public Component {
  GB_COMPONENT(OnlineCard)

  static inline Ref<OnlineCard> instance;

  ObjectRef card;     // the full-screen layer
  Ref<Text> reason;   // why the match ended
  CaptionTexts lostText;
  CaptionTexts partedText;

  enum class Why { kLost, kParted };
  void Show(Why why);
  // The level stands still while the card shows.
  static bool Showing();

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
};

}  // namespace gb
