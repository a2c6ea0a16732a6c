/*
 * Checks a level completely first and builds it later. PrepareLevelScene reads the map, tries its
 * values on spare components and reads the screen; only then does it return a function that builds
 * the scene. That function creates the manager before the players, the exit and the match, which
 * work through build.manager.
 */
#include "scenes/level/level_scene.h"

#include <algorithm>
#include <memory>

#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "game/player/pickups.h"
#include "game/player/player_inputs.h"
#include "platform/random/random.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"

namespace gb {

namespace level {

// Each property goes to the first target that has a field of that name, so the order of targets
// decides between equal names. Values set before a failure stay set.
bool ApplyProperties(const std::vector<MapProperty>& properties, const std::vector<Component*>& targets,
                     const std::string& where, std::initializer_list<std::string_view> skip, std::string& error) {
  for (const MapProperty& p : properties) {
    if (std::find(skip.begin(), skip.end(), p.name) != skip.end()) continue;
    bool found = false;
    for (Component* target : targets) {
      JsonFieldSetter setter(p.name, p.value);
      target->Describe(setter);
      if (!setter.found) continue;
      found = true;
      if (!setter.error.empty()) {
        error = where + ": " + p.name + ": " + setter.error;
        return false;
      }
      break;
    }
    if (!found) {
      error = where + ": no field is named \"" + p.name + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace level

bool CheckLevelValues(const LevelMap& map, std::string& error) {
  // Stand-in components, outside any scene, take the values the map sets.
  GameManager manager;
  Destructible rubble;
  if (!level::ApplyProperties(map.properties, {&manager, &rubble}, map.file + ": map property", {}, error)) return false;
  for (const MapObject& o : map.objects) {
    if (o.kind != "player") continue;
    MovementController movement;
    BombController bombs;
    // "player" is skipped because ReadObject has already taken it as the player's number, not as a
    // field.
    if (!level::ApplyProperties(o.properties, {&movement, &bombs}, map.file + ": " + o.Where(), {"player"}, error)) {
      return false;
    }
  }
  return level::CheckGhostValues(map, error);
}

std::optional<SceneBuild> PrepareLevelScene(const std::string& mapPath, std::string& error) {
  std::optional<LevelMap> read = ReadLevelMap(mapPath, error);
  if (!read || !CheckLevelValues(*read, error)) return std::nullopt;
  std::shared_ptr<const ScreenFile> shown = screens::ReadScreen("level", error);
  if (!shown) return std::nullopt;
  auto map = std::make_shared<LevelMap>(std::move(*read));
  // The function shares ownership of the map and the screen, so both outlive this call and
  // building needs neither file again.
  return SceneBuild([map, shown] {
    // Taken before any builder can draw a random number, and handed over last, when PlayerInputs
    // may exist.
    const uint64_t drawsBefore = Random::draws();
    level::LevelBuild build{*map, level::MakeTemplates(*map)};
    build.screen = shown;
    build.variant = level::ScreenVariant(*map);
    level::BuildSounds(build);
    level::BuildMaze(build);
    level::BuildManager(build);
    level::BuildPlayers(build);
    level::BuildExit(build);
    level::BuildGhosts(build);
    level::BuildHud(build);
    level::BuildMatch(build);
    if (PlayerInputs* inputs = PlayerInputs::instance.get()) inputs->drawsBefore = drawsBefore;
  });
}

}  // namespace gb
