#pragma once
// The level selection: a page per season, each with its two parts of eleven
// levels, the stars won and the levels unlocked.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareLevelsScene(std::string& error);
// The developer panel: erase everything, +1000 coins, unlock every level.
std::optional<SceneBuild> PrepareDeveloperScene(std::string& error);

}  // namespace gb
