#include "scenes/menu_scene.h"

#include "scenes/common.h"

namespace gb {

std::optional<SceneBuild> PrepareMenuScene(std::string& error) { return screens::PrepareFileScene("menu", error); }

}  // namespace gb
