#pragma once
// A level scene built from a map: the maze (floor, walls, blocks), the
// players with their animations, joysticks and bomb buttons, the templates of
// bombs, blasts, destruction effects and power-ups, the level music and the
// sound players, and the camera fitted to the map.

#include <optional>
#include <string>

#include "platform/core/scenes.h"
#include "scenes/level/level_map.h"

namespace gb {

// Reads and checks the map (and every value it sets on a component) now, so
// a broken map is refused before anything of the current scene goes.
std::optional<SceneBuild> PrepareLevelScene(const std::string& mapPath, std::string& error);

// What the map's objects and properties may set, checked without a scene.
bool CheckLevelValues(const LevelMap& map, std::string& error);

}  // namespace gb
