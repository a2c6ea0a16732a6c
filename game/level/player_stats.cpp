/*
 * Polls two controllers every frame and copies three of their values into labels. Each value goes
 * through Show(), which compares it with the number last written, so an unchanged value costs no
 * text update.
 */
#include "game/level/player_stats.h"

#include <cmath>

namespace gb {
namespace {

// Writes value into its label when it changed; a rise pulses the label.
void Show(int value, int& shown, const Ref<Text>& label, const Ref<Animator>& pulse) {
  if (value == shown) return;
  // The remembered number starts at -1, so the first value is written without a pulse; a fall is
  // written without one too.
  if (shown >= 0 && value > shown) {
    if (Animator* a = pulse.get()) a->SetTrigger("Up");
  }
  shown = value;
  if (Text* t = label.get()) t->SetText(std::to_string(value));
}

}  // namespace

void PlayerStats::Update() {
  if (const BombController* b = bombs.get()) {
    Show(b->bombAmount, shownBombs_, bombsText, bombsPulse);
    Show(b->explosionRadius, shownRadius_, radiusText, radiusPulse);
  }
  if (const MovementController* m = movement.get()) {
    // Rounded before the comparison: a speed going from 4.6 to 5.4 stays at 5 and pulses nothing.
    Show(static_cast<int>(std::lround(m->speed)), shownSpeed_, speedText, speedPulse);
  }
}

void PlayerStats::Describe(FieldVisitor& v) {
  v.Field("bombs", bombs);
  v.Field("movement", movement);
  v.Field("bombsText", bombsText);
  v.Field("radiusText", radiusText);
  v.Field("speedText", speedText);
  v.Field("bombsPulse", bombsPulse);
  v.Field("radiusPulse", radiusPulse);
  v.Field("speedPulse", speedPulse);
}

}  // namespace gb
