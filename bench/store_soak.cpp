// Ten minutes of play, headless, with the bot going from level to level
// (stars, rewards and penalties saved, a checkpoint at every scene load),
// and how long the frame ever waited on the preference store. Headless
// frames come back to back, so the writer thread is busier against them
// than it is against a player's frames.
//
//   store_soak [GAME_SECONDS] [--report]
//
// Its status says whether no wait went over 1 ms; --report (the tests' brief
// run, beside other busy tests) prints the figures and fails only when the
// game does.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/session.h"
#include "platform/log/log.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
  const bool reportOnly = argc > 2 && std::strcmp(argv[2], "--report") == 0;
  gb::Debug::SetEcho(false);
  const std::string store = (std::filesystem::temp_directory_path() / "gridblast_store_soak.db").string();
  std::filesystem::remove(store);
  gb::Options options;
  options.headless = true;
  options.bot = true;
  options.prefs = store;
  options.scene = "Season1.1.1";
  options.ads = "fill=0";
  uint64_t writes = 0;
  gb::PreferenceStore::FrameWaits waits;
  {
    gb::Session session(options);
    if (!session.Start()) {
      std::fprintf(stderr, "store_soak: %s\n", session.error().c_str());
      return 1;
    }
    session.RunFor(seconds);
    waits = session.prefs().frameWaits();
    writes = session.prefs().writesMade();
  }
  std::filesystem::remove(store);
  std::printf("store soak: %.0f game seconds, %llu writes, %llu frame-thread calls on the store, slowest %.3f ms, "
              "%llu over 1 ms (goal 0)\n",
              seconds, static_cast<unsigned long long>(writes), static_cast<unsigned long long>(waits.calls),
              waits.worstMicros / 1000.0, static_cast<unsigned long long>(waits.over1ms));
  return reportOnly || waits.over1ms == 0 ? 0 : 1;
}
