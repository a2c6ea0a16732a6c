#include "scenes/menu_scene.h"

#include "scenes/common.h"

namespace gb {

std::optional<SceneBuild> PrepareMenuScene(std::string& error) {
  std::optional<ScreenFile> screen = screens::ReadScreen("menu", error);
  if (!screen) return std::nullopt;
  return SceneBuild([screen = std::move(*screen)] {
    screens::AddMenuBasics();
    screens::BuildScreen(screen);
  });
}

}  // namespace gb
