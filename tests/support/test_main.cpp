// The main of every test executable: headless SDL, the build's assets, and
// the sanitizers' options, however the tests are started.

#include <cstdlib>

#include <gtest/gtest.h>

extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }
extern "C" const char* __lsan_default_options() {
  return "suppressions=" GRIDBLAST_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv) {
  // No display and no sound device; the software renderer draws the same every run.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("GRIDBLAST_ASSETS", GRIDBLAST_ASSET_DIR, 0);
  setenv("GRIDBLAST_SOURCE_DIR", GRIDBLAST_SOURCE_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
