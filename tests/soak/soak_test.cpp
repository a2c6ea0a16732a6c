// The sanitizer soak: every level map the game ships, played headless with
// random input (sticks, bombs) for a fixed stretch of game time. The test
// build runs with the sanitizers, so any fault they see ends the run.
//
// GRIDBLAST_SOAK_SECONDS sets the game seconds per map (default 30).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/log/log.h"
#include "scenes/level/level_map.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// Random play: each player's stick turns now and then, and bombs go down.
std::string RandomScript(unsigned seed, int players, double seconds) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<double> gap(0.2, 1.2);
  const char* bombKeys[] = {"space", "return", "u"};
  // The start panel goes first, as a player closes it.
  std::string script = "at 0.05 click @GameManager.startButton\n";
  for (int p = 1; p <= players; ++p) {
    for (double t = 0.1; t < seconds; t += gap(rng)) {
      script += "at " + std::to_string(t) + " stick " + std::to_string(p) + " " + std::to_string(unit(rng)) + " " +
                std::to_string(unit(rng)) + "\n";
      if (p <= 3 && rng() % 3 == 0) script += "at " + std::to_string(t) + " key " + bombKeys[p - 1] + "\n";
    }
  }
  return script;
}

TEST(Soak, EveryShippedMapPlaysWithRandomInputWithoutAFault) {
  Debug::SetEcho(false);
  const char* env = std::getenv("GRIDBLAST_SOAK_SECONDS");
  const double seconds = env ? std::atof(env) : 30.0;
  std::vector<std::filesystem::path> maps;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GRIDBLAST_SOURCE_DIR "/assets/levels")) {
    if (entry.path().extension() == ".tmj") maps.push_back(entry.path());
  }
  std::sort(maps.begin(), maps.end());
  ASSERT_FALSE(maps.empty());
  double played = 0.0;
  unsigned seed = 1;
  for (const auto& map : maps) {
    SCOPED_TRACE(map.string());
    TempDir dir;
    std::string error;
    const std::optional<LevelMap> read = ReadLevelMap(map.string(), error);
    ASSERT_TRUE(read) << error;
    WriteBytes(dir.File("random.txt"), RandomScript(seed, read->PlayerCount(), seconds));
    Options options;
    options.headless = true;
    options.level = map.string();
    options.prefs = dir.File("prefs.db");
    options.script = dir.File("random.txt");
    options.seconds = seconds;
    options.seed = seed++;
    Session session(options);
    EXPECT_EQ(session.Run(), 0) << session.error();
    played += seconds;
  }
  std::printf("soak: %zu maps, %.0f game seconds (%.1f minutes)\n", maps.size(), played, played / 60.0);
}

}  // namespace
}  // namespace gb::testing
