#include "scenes/build_order.h"

#include "platform/core/engine.h"
#include "scenes/demo_scene.h"

namespace gb {

void RegisterBuildOrder(SceneList& scenes) {
  scenes.Register("Demo", PrepareDemoScene);
}

}  // namespace gb
