#include "scenes/build_order.h"

#include "platform/core/engine.h"
#include "scenes/demo_scene.h"
#include "scenes/gallery_scene.h"

namespace gb {

void RegisterBuildOrder(SceneList& scenes) {
  scenes.Register("Demo", PrepareDemoScene);
  scenes.Register("Gallery", PrepareGalleryScene);
}

int RegisterLevelFile(SceneList&, const std::string& path, std::string& error) {
  error = path + ": level maps are not read yet";
  return -1;
}

}  // namespace gb
