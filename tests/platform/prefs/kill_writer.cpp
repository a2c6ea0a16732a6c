// Writes to a store without end, the way a game does (a write, a little
// play, another write), and reports on stdout: "w" for every write made and
// "a" for every write the store has committed. The kill trials stop it with
// SIGKILL.

#include <unistd.h>

#include <cstdlib>

#include "platform/log/log.h"
#include "tests/platform/prefs/kill_ops.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  gb::Debug::SetEcho(false);
  gb::PreferenceStore store(argv[1]);
  gb::testing::KillOps ops(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  uint64_t acked = 0;
  for (;;) {
    gb::testing::KillOps::Apply(ops.Next(), store);
    if (write(STDOUT_FILENO, "w", 1) != 1) return 1;
    for (const uint64_t committed = store.committedWrites(); acked < committed; ++acked) {
      if (write(STDOUT_FILENO, "a", 1) != 1) return 1;
    }
    usleep(50);
  }
}
