#pragma once
// The card that ends an online match before its end: the connection to the
// other players was lost, or the relay found the players' games apart. The
// match stands still under it; the ways on are the menu and, when the
// connection went, REJOIN: back to the seat, the match so far played through
// at once, and on with the others.

#include "game/foundation/language.h"
#include "platform/ui/graphic.h"

namespace gb {

class OnlineCard : public Component {
  GB_COMPONENT(OnlineCard)

  static inline Ref<OnlineCard> instance;

  ObjectRef card;     // the full-screen layer
  Ref<Text> reason;   // why the match ended
  ObjectRef rejoin;   // back to the seat, when the connection went
  ObjectRef menu;
  ObjectRef leaveQuestion;  // the back key's question while the match goes on
  CaptionTexts lostText;
  CaptionTexts partedText;
  CaptionTexts rejoiningText;
  CaptionTexts rejoinFailedText;

  enum class Why { kLost, kParted };
  void Show(Why why);
  // REJOIN: the seat's way back; the card says how it goes.
  void Rejoin();
  // The back key in a shared match: the question before leaving shows, or
  // goes again. Nothing stops while it shows.
  void ToggleLeaveQuestion();
  void Stay() { SetShown(leaveQuestion, false); }
  // The level stands still while the card shows.
  static bool Showing();

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override {
    v.Operation("Rejoin", [this] { Rejoin(); });
    v.Operation("Stay", [this] { Stay(); });
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void PlaceButtons(bool rejoinShown);
  bool rejoining_ = false;
};

}  // namespace gb
