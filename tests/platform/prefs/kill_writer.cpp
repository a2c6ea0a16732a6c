// Writes to a store without end, the way a game does (a frame's writes, a
// little play, the next frame's), and reports on stdout: "w" for every write
// made and "a" for every write the store has committed. The kill trials stop
// it with SIGKILL.
//
//   prefs_kill_writer STORE SEED          one random write a frame
//   prefs_kill_writer STORE SEED trade    purchases and wins: each frame
//       writes two keys that belong together (the coins and the bought
//       character, or the level's stars and the coins it paid)

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/log/log.h"
#include "tests/platform/prefs/kill_ops.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  gb::Debug::SetEcho(false);
  gb::PreferenceStore store(argv[1]);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const bool trade = argc == 4 && std::string(argv[3]) == "trade";
  gb::testing::KillOps ops(seed);
  gb::testing::Trades trades(store);
  uint64_t acked = 0;
  for (;;) {
    // Between a trade's two writes the game does the rest of its frame.
    const int writes = trade ? trades.Next(store, [] { usleep(300); }) : (gb::testing::KillOps::Apply(ops.Next(), store), 1);
    store.Poll();  // the frame ends
    for (int i = 0; i < writes; ++i) {
      if (write(STDOUT_FILENO, "w", 1) != 1) return 1;
    }
    for (const uint64_t committed = store.committedWrites(); acked < committed; ++acked) {
      if (write(STDOUT_FILENO, "a", 1) != 1) return 1;
    }
    usleep(50);
  }
}
