#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"

namespace gb {

// Reads a JSON text into the very value the JSON library's own parser makes
// (the same members in the same order, numbers of the same kinds), several
// times faster: the screens and maps read at every start are most of what a
// start parses. It gives up (nullopt) on anything it is not sure to read the
// same way: a fault, a byte-order mark, a \u escape, a number out of range,
// arrays and objects nested more than `deepest` levels. The caller then asks
// the library, which reads those and says where a fault is.
std::optional<Json> ReadJsonQuickly(std::string_view text, int deepest = 256);

}  // namespace gb
