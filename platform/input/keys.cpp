/*
 * Maps key codes to their text names and back through one table, which KeyName indexes by code and
 * KeyFromName searches by text. FieldCodec builds on both to write keys to JSON and to read them
 * with an error message.
 */
#include "platform/input/keys.h"

#include <array>

#include "platform/core/field_json.h"

namespace gb {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// Built on first use and indexed by the enum's value. A new KeyCode needs a line here, or its name
// stays empty.
const std::array<std::string, kKeyCount>& Names() {
  static const std::array<std::string, kKeyCount> names = [] {
    std::array<std::string, kKeyCount> n;
    auto set = [&n](KeyCode k, std::string name) { n[static_cast<size_t>(k)] = std::move(name); };
    set(KeyCode::None, "none");
    set(KeyCode::Space, "space");
    set(KeyCode::Return, "return");
    set(KeyCode::Escape, "escape");
    set(KeyCode::Tab, "tab");
    set(KeyCode::Backspace, "backspace");
    set(KeyCode::PageUp, "pageup");
    set(KeyCode::PageDown, "pagedown");
    set(KeyCode::UpArrow, "up");
    set(KeyCode::DownArrow, "down");
    set(KeyCode::LeftArrow, "left");
    set(KeyCode::RightArrow, "right");
    // This loop and the next two count up from A, Alpha0 and F1, so those runs must stay
    // contiguous and in order in the enum. With i = 2 the first gives C the name "c".
    for (int i = 0; i < 26; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), std::string(1, char('a' + i)));
    for (int i = 0; i < 10; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), std::string(1, char('0' + i)));
    for (int i = 0; i < 12; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), "f" + std::to_string(i + 1));
    set(KeyCode::LeftShift, "lshift");
    set(KeyCode::RightShift, "rshift");
    set(KeyCode::LeftControl, "lctrl");
    set(KeyCode::RightControl, "rctrl");
    set(KeyCode::LeftAlt, "lalt");
    set(KeyCode::RightAlt, "ralt");
    set(KeyCode::Comma, "comma");
    set(KeyCode::Period, "period");
    set(KeyCode::Slash, "slash");
    set(KeyCode::Semicolon, "semicolon");
    set(KeyCode::Minus, "minus");
    set(KeyCode::Equals, "equals");
    return n;
  }();
  return names;
}

}  // namespace

// The match is exact, so "Space" with a capital finds nothing. "enter" is a second spelling of
// Return, which KeyName still writes as "return".
KeyCode KeyFromName(std::string_view name) {
  if (name == "enter") return KeyCode::Return;
  const auto& names = Names();
  // Starts past None, so the name "none" ends in the same result as an unknown one.
  for (int i = 1; i < kKeyCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return static_cast<KeyCode>(i);
  }
  return KeyCode::None;
}

std::string KeyName(KeyCode key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? Names()[static_cast<size_t>(i)] : "none";
}

// Returns an error text, or an empty one on success. key is written only on success, so a bad
// value leaves the earlier binding in place.
std::string FieldCodec<KeyCode>::FromJson(const Json& j, KeyCode& key) {
  if (!j.is_string()) return "expected a key name, got " + JsonKind(j);
  const KeyCode parsed = KeyFromName(j.get<std::string>());
  if (parsed == KeyCode::None) return "no key is named \"" + j.get<std::string>() + "\"";
  key = parsed;
  return {};
}

}  // namespace gb
