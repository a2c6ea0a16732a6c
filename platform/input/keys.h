#pragma once
// Keyboard keys by the names scripts, maps and the dump use ("space", "a",
// "up", "return", ...).

#include <string>
#include <string_view>

#include "platform/core/fields.h"

namespace gb {

enum class KeyCode : int {
  None = 0,
  Space, Return, Escape, Tab, Backspace, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Comma, Period, Slash, Semicolon, Minus, Equals,
  Count
};

// "space" -> KeyCode::Space; KeyCode::None for an unknown name.
KeyCode KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);

template <>
struct FieldCodec<KeyCode> {
  static void ToJson(const KeyCode& key, Json& out) { json::Set(out, KeyName(key)); }
  static std::string FromJson(const Json& j, KeyCode& key);
};

}  // namespace gb
