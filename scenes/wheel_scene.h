#pragma once
// The fortune wheel: a rewarded ad pays for a spin, and the piece the wheel
// stops on pays its coins into the balance.

#include <optional>
#include <string>

#include "platform/core/scenes.h"

namespace gb {

std::optional<SceneBuild> PrepareWheelScene(std::string& error);

}  // namespace gb
