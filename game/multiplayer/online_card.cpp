#include "game/multiplayer/online_card.h"

#include "platform/core/singleton.h"

namespace gb {

void OnlineCard::Awake() { RegisterNewest(instance, this); }

void OnlineCard::Show(Why why) {
  if (Text* text = reason.get()) text->SetText(Pick((why == Why::kLost ? lostText : partedText).view()));
  SetShown(card, true);
  Time::SetTimeScale(0.0f);
}

bool OnlineCard::Showing() {
  const OnlineCard* online = instance.get();
  return online && Shown(online->card);
}

void OnlineCard::Describe(FieldVisitor& v) {
  v.Field("card", card);
  v.Field("reason", reason);
  v.Field("lostText", lostText);
  v.Field("partedText", partedText);
}

}  // namespace gb
