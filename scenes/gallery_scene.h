#pragma once
// The gallery: every character skin walking and dying, every other sprite,
// and a button for every sound, for looking at the game's assets.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareGalleryScene(std::string& error);

}  // namespace gb
