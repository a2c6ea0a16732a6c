// Feeds arbitrary bytes to the input-script parser. It must parse the script
// or refuse it with "FILE:LINE: what is wrong", and never crash.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<gb::Script> script = gb::ParseScript(text, "fuzz.txt", error);
  if (!script && error.rfind("fuzz.txt:", 0) != 0) std::abort();
  if (script) {
    for (size_t i = 1; i < script->commands.size(); ++i) {
      if (script->commands[i].time < script->commands[i - 1].time) std::abort();  // kept in time order
    }
  }
  return 0;
}
