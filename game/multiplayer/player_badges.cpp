/*
 * Copies each character's current sprite into its badge every frame, and opens or closes the
 * control help of players 2 and 3. A help button's caption names what the next press will do, so
 * Start hides both panels and sets both captions to the show text, and each toggle then changes
 * panel and caption together.
 */
#include "game/multiplayer/player_badges.h"

#include "game/foundation/language.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"

namespace gb {
namespace {

constexpr Captions kShowControls{"CONTROL", "УПРАВЛЕНИЕ", "KONTROL"};
constexpr Captions kHideControls{"HIDE CONTROLS", "СКРЫТЬ УПРАВЛЕНИЕ", "KONTROLLERI GIZLE"};

void Toggle(const ObjectRef& panel, const Ref<Text>& caption) {
  // Read before the switch, so it holds the state this press ends: an open panel closes and its
  // caption returns to the show text.
  const bool shown = Shown(panel);
  SetShown(panel, !shown);
  Play<VguhSound>();
  if (Text* text = caption.get()) text->SetText(shown ? Player3Podmoga::ShowCaption() : Player3Podmoga::HideCaption());
}

}  // namespace

void CopyBadge(const Ref<Image>& badge, const Ref<SpriteRenderer>& shown) {
  Image* image = badge.get();
  const SpriteRenderer* character = shown.get();
  // With either one missing the badge keeps the sprite it had.
  if (image && character) image->sprite = character->sprite;
}

void Player2Podmoga::Logo2() { CopyBadge(logoPlayer2, playerSprite2); }

std::string Player3Podmoga::ShowCaption() { return Pick(kShowControls); }
std::string Player3Podmoga::HideCaption() { return Pick(kHideControls); }

void Player3Podmoga::Start() {
  SetShown(panelSteerling, false);
  SetShown(panelSteerling3, false);
  if (Text* text = StirlingText.get()) text->SetText(ShowCaption());
  if (Text* text = StirlingText3.get()) text->SetText(ShowCaption());
}

void Player3Podmoga::PokazStirling() { Toggle(panelSteerling, StirlingText); }
void Player3Podmoga::PokazStirling3() { Toggle(panelSteerling3, StirlingText3); }

void Player3Podmoga::Logo2() {
  CopyBadge(logoPlayer2, playerSprite2);
  CopyBadge(logoPlayer3, playerSprite3);
}

void Player3Podmoga::Describe(FieldVisitor& v) {
  v.Field("panelSteerling", panelSteerling);
  v.Field("StirlingText", StirlingText);
  v.Field("panelSteerling3", panelSteerling3);
  v.Field("StirlingText3", StirlingText3);
  v.Field("logoPlayer2", logoPlayer2);
  v.Field("playerSprite2", playerSprite2);
  v.Field("logoPlayer3", logoPlayer3);
  v.Field("playerSprite3", playerSprite3);
}

}  // namespace gb
