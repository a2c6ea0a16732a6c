/*
 * Shows a button with the win card and, when it is pressed, calls the supplied keep() and puts the
 * outcome in the caption. A non-empty file name sets saved_, which blocks further saves.
 */
#include "game/level/replay_shelf.h"

#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "platform/core/singleton.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"

namespace gb {

void ReplayShelf::Awake() { RegisterNewest(instance, this); }

void ReplayShelf::Update() {
  const GameManager* manager = GameManager::instance.get();
  // Tested every frame, so the button follows the card; with keep unset it stays hidden.
  SetShown(button, keep && manager && Shown(manager->win1));
}

void ReplayShelf::Save() {
  if (saved_ || !keep) return;
  Play<SoundVzik>();
  const std::string file = keep();
  // On an empty name saved_ stays false and the button is not disabled, so another press tries
  // again.
  saved_ = !file.empty();
  if (Text* text = caption.get()) text->SetText(Pick((saved_ ? savedCaption : failedCaption).view()));
  if (saved_) {
    Debug::Log("replay saved: " + file);
    if (Button* press = button ? button->GetComponent<Button>() : nullptr) press->SetInteractable(false);
  }
}

void ReplayShelf::Describe(FieldVisitor& v) {
  v.Field("button", button);
  v.Field("caption", caption);
  v.Field("savedCaption", savedCaption);
  v.Field("failedCaption", failedCaption);
  v.Field("saved", saved_, FieldFlags::kPrivate);
}

}  // namespace gb
