#pragma once
// The shop scenes "MAGAZ 1" .. "MAGAZ 5": the character shop, the wallet and
// the character selection for one, two, two, three or four players.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

// The shop scene for that many players (1 to 4); name is the scene's own.
// Its screen, with the catalogue and its prices, is assets/screens/shop.json.
std::optional<SceneBuild> PrepareShopScene(const std::string& name, int players, std::string& error);

}  // namespace gb
