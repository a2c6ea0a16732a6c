/*
 * Names each player's bomb key and builds the help text for its keys. KeysLabel writes that text
 * once, when it awakes, so a later change of first or last does not alter the label.
 */
#include "game/player/player_keys.h"

#include <array>
#include <cctype>

#include "platform/input/joystick.h"

namespace gb {
namespace {

// How a key reads on a help panel.
std::string KeyLabel(KeyCode key) {
  switch (key) {
    case KeyCode::UpArrow: return "\u2191";
    case KeyCode::DownArrow: return "\u2193";
    case KeyCode::LeftArrow: return "\u2190";
    case KeyCode::RightArrow: return "\u2192";
    case KeyCode::Space: return "Space";
    case KeyCode::Return: return "Enter";
    default: {
      std::string name = KeyName(key);
      // The cast to unsigned char is needed because toupper is undefined for negative values.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return name;
    }
  }
}

}  // namespace

KeyCode BombKeyOf(int player) {
  switch (player) {
    case 1: return KeyCode::Space;
    case 2: return KeyCode::Return;
    case 3: return KeyCode::U;
    default: return KeyCode::None;
  }
}

std::string PlayerKeys(int player) {
  const std::array<KeyCode, 4> keys = Joystick::DefaultKeys(player);
  if (keys[0] == KeyCode::None) return {};
  // The keys come as up, down, left, right, so indexes 0, 2, 1, 3 put them in the order W A S D.
  return KeyLabel(keys[0]) + " " + KeyLabel(keys[2]) + " " + KeyLabel(keys[1]) + " " + KeyLabel(keys[3]) + " + " +
         KeyLabel(BombKeyOf(player));
}

void KeysLabel::Awake() {
  Text* text = GetComponent<Text>();
  if (!text) return;
  // With last at 0 or equal to first, the keys stand alone without a player number.
  if (last <= first) {
    text->SetText(PlayerKeys(first));
    return;
  }
  std::string keys;
  for (int k = first; k <= last; ++k) keys += (k > first ? "    " : "") + std::to_string(k) + ": " + PlayerKeys(k);
  text->SetText(keys);
}

void KeysLabel::Describe(FieldVisitor& v) {
  v.Field("first", first, FieldRange{1, 4});
  v.Field("last", last, FieldRange{0, 4});
}

}  // namespace gb
