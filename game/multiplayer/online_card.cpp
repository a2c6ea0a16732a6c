/*
 * Holds the match under a card when online play breaks off, and follows the attempt to get back.
 * Show() sets the reason and stops time; Rejoin() starts the way back through OnlineRoad, and
 * Update() then polls its stage for a failure. rejoining_ marks that such an attempt is being
 * watched.
 */
#include "game/multiplayer/online_card.h"

#include "game/multiplayer/online_road.h"
#include "platform/core/singleton.h"
#include "platform/ui/rect_transform.h"

namespace gb {

void OnlineCard::Awake() { RegisterNewest(instance, this); }

namespace {

constexpr float kButtonsApart = 130.0f;  // each of two buttons from the card's middle

}  // namespace

void OnlineCard::Show(Why why) {
  if (Text* text = reason.get()) text->SetText(Pick((why == Why::kLost ? lostText : partedText).view()));
  const OnlineRoad* road = OnlineRoad::current();
  // Rejoining is offered only after a lost connection, and only if a road exists that can still do
  // it.
  PlaceButtons(why == Why::kLost && road && road->CanRejoin());
  rejoining_ = false;
  SetShown(leaveQuestion, false);
  SetShown(card, true);
  Time::SetTimeScale(0.0f);
}

void OnlineCard::PlaceButtons(bool rejoinShown) {
  SetShown(rejoin, rejoinShown);
  PlaceAcross(rejoin, -kButtonsApart);
  // With both shown they stand at -130 and 130; alone, the menu button moves to 0.
  PlaceAcross(menu, rejoinShown ? kButtonsApart : 0.0f);
}

void OnlineCard::Rejoin() {
  OnlineRoad* road = OnlineRoad::current();
  if (!road || !road->CanRejoin()) return;
  road->Rejoin();
  rejoining_ = true;
  if (Text* text = reason.get()) text->SetText(Pick(rejoiningText.view()));
  // REJOIN goes away during the attempt, which keeps a second press out.
  PlaceButtons(false);
}

// Under the card the question can only be hidden, not opened.
void OnlineCard::ToggleLeaveQuestion() { SetShown(leaveQuestion, !Shown(leaveQuestion) && !Shown(card)); }

void OnlineCard::Update() {
  // A way back that failed says so, and may be tried again.
  const OnlineRoad* road = OnlineRoad::current();
  if (!rejoining_ || !road || road->status().stage != OnlineRoad::Stage::kFailed) return;
  // Cleared so that one failure is reported once, not on every frame.
  rejoining_ = false;
  if (Text* text = reason.get()) text->SetText(Pick(rejoinFailedText.view()));
  PlaceButtons(road->CanRejoin());
}

bool OnlineCard::Showing() {
  const OnlineCard* online = instance.get();
  return online && Shown(online->card);
}

void OnlineCard::Describe(FieldVisitor& v) {
  v.Field("card", card);
  v.Field("reason", reason);
  v.Field("rejoin", rejoin);
  v.Field("menu", menu);
  v.Field("leaveQuestion", leaveQuestion);
  v.Field("lostText", lostText);
  v.Field("partedText", partedText);
  v.Field("rejoiningText", rejoiningText);
  v.Field("rejoinFailedText", rejoinFailedText);
}

}  // namespace gb
