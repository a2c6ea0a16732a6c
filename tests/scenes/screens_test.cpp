// Every screen file the game ships reads, and makes its screen and a copy
// of each of its templates without a fault: its types, fields, references and
// connections all hold, in a run of the game (its sounds and sprites known).

#include <filesystem>

#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/log/log.h"
#include "scenes/common.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

TEST(ShippedScreens, EachReadsAndMakesItsScreen) {
  Debug::SetEcho(false);
  TempDir dir;
  Options options;
  options.headless = true;
  options.prefs = dir.File("prefs.db");
  options.ads = "fill=0";
  Session session(options);
  ASSERT_TRUE(session.Start()) << session.error();
  int screens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/screens")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++screens;
    std::string error;
    const std::shared_ptr<const ScreenFile> screen = screens::ReadScreen(name, error);
    ASSERT_TRUE(screen) << error;
    // Every variant the file has (the shop and each selection), or its one screen.
    std::vector<std::string> variants = screen->variants();
    if (variants.empty()) variants.push_back("");
    for (const std::string& variant : variants) {
      SCOPED_TRACE(variant);
      session.engine().DestroyAll();
      screens::AddMenuBasics();  // what every menu screen's code makes first
      bool made = screens::BuildScreen(*screen, nullptr, &error, variant);
      // And one copy of each template, as the code makes them.
      for (const std::string& shape : screen->templates()) {
        made = made && screens::BuildFromTemplate(*screen, shape, nullptr, shape, variant) != nullptr;
      }
      EXPECT_TRUE(made) << error;
    }
  }
  EXPECT_GE(screens, 2);
}

}  // namespace
}  // namespace gb::testing
