#pragma once
// A small scene that shows the engine at work: something turning every
// frame, a repeating timer and a blinking sequence.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareInterfaceScene(std::string& error);

}  // namespace gb
