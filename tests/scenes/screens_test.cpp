// Every screen file the game ships reads, and makes its screen and a copy
// of each of its templates without a fault: its types, fields, references and
// connections all hold.

#include <filesystem>

#include <gtest/gtest.h>

#include "scenes/common.h"
#include "tests/support/headless.h"

namespace gb::testing {
namespace {

class ShippedScreens : public HeadlessTest {};

TEST_F(ShippedScreens, EachReadsAndMakesItsScreen) {
  int screens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/screens")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++screens;
    std::string error;
    const std::optional<ScreenFile> screen = screens::ReadScreen(name, error);
    ASSERT_TRUE(screen) << error;
    bool made = false;
    LoadScene("Screen " + name, [&] {
      made = screens::BuildScreen(*screen, nullptr, &error);
      // And one copy of each template, as the code makes them.
      for (const std::string& shape : screen->templates()) {
        made = made && screens::BuildFromTemplate(*screen, shape, nullptr, shape) != nullptr;
      }
    });
    EXPECT_TRUE(made) << error;
  }
  EXPECT_GE(screens, 2);
}

}  // namespace
}  // namespace gb::testing
