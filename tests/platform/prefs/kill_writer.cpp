// Writes to a store without end and reports each write on stdout once the
// call has returned: "ack\n". The kill trials stop it with SIGKILL.

#include <unistd.h>

#include <cstdlib>

#include "platform/log/log.h"
#include "tests/platform/prefs/kill_ops.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  gb::Debug::SetEcho(false);
  gb::PreferenceStore store(argv[1]);
  gb::testing::KillOps ops(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  for (;;) {
    gb::testing::KillOps::Apply(ops.Next(), store);
    if (write(STDOUT_FILENO, "ack\n", 4) != 4) return 1;
  }
}
