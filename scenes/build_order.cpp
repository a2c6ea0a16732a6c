#include "scenes/build_order.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "game/foundation/pref_keys.h"
#include "game/level/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "scenes/interface_scene.h"
#include "scenes/gallery_scene.h"
#include "scenes/levels_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/level/level_scene.h"
#include "scenes/shop_scene.h"
#include "scenes/wheel_scene.h"

namespace gb {

void RegisterBuildOrder(SceneList& scenes) {
  // The scenes a player walks through, in the order "next level" follows:
  // the menu, the level selection, the fortune wheel, the shop with the
  // character selections, the levels one after the other, the arenas, then
  // the developer panel.
  scenes.Register(scenes::kMenu, PrepareMenuScene);
  scenes.Register(scenes::kLevelSelection, PrepareLevelsScene);
  scenes.Register(scenes::kWheel, PrepareWheelScene);
  const std::pair<const char*, int> shops[] = {{scenes::kShop, 1},
                                               {scenes::kTwoPlayerSelection, 2},
                                               {scenes::kTwoPlayerSelectionToo, 2},
                                               {scenes::kThreePlayerSelection, 3},
                                               {scenes::kFourPlayerSelection, 4}};
  for (const auto& [name, players] : shops) {
    const std::string scene = name;
    const int count = players;
    scenes.Register(scene, [scene, count](std::string& error) { return PrepareShopScene(scene, count, error); });
  }
  // A level's map is read as the level loads, so an edit in Tiled shows on
  // the next visit.
  for (const std::string& key : prefs::AllLevelKeys()) {
    scenes.Register(key, [key](std::string& error) { return PrepareLevelScene(AssetPath("levels/" + key + ".tmj"), error); });
  }
  // The arenas, after the story.
  for (const char* arena : {scenes::kArenaTwo1, scenes::kArenaTwo2, scenes::kArenaThree1, scenes::kArenaThree2}) {
    const std::string name = arena;
    scenes.Register(name, [name](std::string& error) { return PrepareLevelScene(AssetPath("levels/arena/" + name + ".tmj"), error); });
  }
  scenes.Register(scenes::kDeveloper, PrepareDeveloperScene);

  // Reachable by name only (--scene, --level).
  scenes.RegisterExtra("blocks", [](std::string& error) { return PrepareLevelScene(AssetPath("levels/test/blocks.tmj"), error); });
  scenes.RegisterExtra("room", [](std::string& error) { return PrepareLevelScene(AssetPath("levels/test/room.tmj"), error); });
  scenes.RegisterExtra("Gallery", PrepareGalleryScene);
  scenes.RegisterExtra("Interface", PrepareInterfaceScene);
}

std::optional<std::string> RegisterLevelFile(SceneList& scenes, const std::string& path, std::string& error) {
  // Read and checked now, so a broken map stops the run with its fault
  // before any scene; the first load builds what was read here.
  std::optional<SceneBuild> first = PrepareLevelScene(path, error);
  if (!first) return std::nullopt;
  auto pending = std::make_shared<std::optional<SceneBuild>>(std::move(first));
  // Every later load reads the file again, so an edited map shows on a restart.
  ScenePrepare prepare = [path, pending](std::string& problem) -> std::optional<SceneBuild> {
    if (*pending) return std::exchange(*pending, std::nullopt);
    return PrepareLevelScene(path, problem);
  };
  // The map stands in for the scene of its name, if there is one, so it keeps
  // that scene's place in the build order.
  std::string name = std::filesystem::path(path).stem().string();
  if (!scenes.Replace(name, prepare)) scenes.RegisterExtra(name, std::move(prepare));
  return name;
}

}  // namespace gb
