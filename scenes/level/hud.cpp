// What a level shows over the maze: the level manager with its panels, the
// canvas the controls are laid on, and the way back.

#include "game/level/game_manager.h"
#include "scenes/back_key.h"
#include "scenes/level/build_context.h"
#include "scenes/ui_kit.h"

namespace gb::level {

void BuildManager(LevelBuild& build) {
  Engine& engine = Engine::Current();
  engine.CreateObject("Back")->AddComponent<BackKey>();
  GameObject* managerObject = engine.CreateObject("GameManager");
  build.manager = managerObject->AddComponent<GameManager>();
  std::string unused;  // checked when the map was read
  ApplyProperties(build.map.properties, {build.manager}, "map", {}, unused);
  build.canvas = ui::MakeCanvas("Canvas");
}

}  // namespace gb::level
