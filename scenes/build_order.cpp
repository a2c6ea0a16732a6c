#include "scenes/build_order.h"

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "scenes/demo_scene.h"
#include "scenes/gallery_scene.h"
#include "scenes/launcher_scene.h"
#include "scenes/level_scene.h"

namespace gb {

void RegisterBuildOrder(SceneList& scenes) {
  scenes.Register("Launcher", PrepareLauncherScene);
  scenes.Register("blocks", [](std::string& error) { return PrepareLevelScene(AssetPath("levels/test/blocks.tmj"), error); });
  scenes.Register("room", [](std::string& error) { return PrepareLevelScene(AssetPath("levels/test/room.tmj"), error); });
  scenes.Register("Gallery", PrepareGalleryScene);
  scenes.Register("Demo", PrepareDemoScene);
}

int RegisterLevelFile(SceneList& scenes, const std::string& path, std::string& error) {
  // Checked now, so a broken map stops the run with its fault before any scene.
  if (!PrepareLevelScene(path, error)) return -1;
  const std::string name = std::filesystem::path(path).stem().string();
  if (const int known = scenes.IndexOf(name); known >= 0) return known;
  // Read again at every load, so an edited map shows on the next restart.
  return scenes.Register(name, [path](std::string& problem) { return PrepareLevelScene(path, problem); });
}

}  // namespace gb
