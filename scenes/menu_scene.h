#pragma once
// The menu a player meets first: the title, the story and arena roads, the
// shop, the fortune wheel and the settings with the volume slider.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareMenuScene(std::string& error);

}  // namespace gb
