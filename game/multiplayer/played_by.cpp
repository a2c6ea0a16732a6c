/*
 * Stores who plays a player as a saved integer, where exactly 1 means the computer, and reads it
 * back at every query, so no copy can go stale. Toggling saves the opposite choice and then
 * redraws the button and caption.
 */
#include "game/multiplayer/played_by.h"

#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/graphic.h"

namespace gb {
namespace {

constexpr Captions kPerson{"PERSON", "ИГРОК", "İNSAN"};
constexpr Captions kComputer{"BOT", "БОТ", "BOT"};

}  // namespace

bool PlayedBy::computer() const { return PlayerPrefs::GetInt(prefs::BotPlayer(player)) == 1; }

void PlayedBy::Toggle() {
  PlayerPrefs::SetInt(prefs::BotPlayer(player), computer() ? 0 : 1);
  // Must follow the write, because Show reads the saved value back to pick the caption and sprite.
  Show();
}

void PlayedBy::Describe(FieldVisitor& v) {
  v.Field("player", player, FieldRange{2, 4});
  v.Field("button", button);
  v.Field("caption", caption);
  v.Computed("computer", [this] { return computer(); });
}

void PlayedBy::Show() {
  if (Text* t = caption.get()) t->SetText(Pick(computer() ? kComputer : kPerson));
  if (Button* b = button.get()) {
    if (auto* image = b->GetComponent<Image>()) image->sprite = Sprite::Named(computer() ? "ui/button_gray" : "ui/button_blue");
  }
}

}  // namespace gb
