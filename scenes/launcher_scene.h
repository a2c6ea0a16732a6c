#pragma once
// The first screen for now: a title and buttons into the playable maps, the
// gallery and the interface demo, until the game's menus take its place.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareLauncherScene(std::string& error);

}  // namespace gb
