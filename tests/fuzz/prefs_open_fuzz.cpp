// Feeds arbitrary bytes to the preference store as its file. The store must
// open (or recover), take a write and give it back, and never change the
// bytes of a file it moves aside.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    gb::Debug::SetEcho(false);
    auto d = std::filesystem::temp_directory_path() / ("gridblast-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary);
    out << input;
  }
  gb::Debug::ClearLines();
  {
    gb::PreferenceStore store(path);
    if (!store.movedTo().empty() && ReadAll(store.movedTo()) != input) std::abort();
    (void)store.GetInt("coin");
    store.SetInt("coin", 7);
    store.SetFloat("volume", 0.5f);
    if (store.GetInt("coin") != 7 || store.GetFloat("volume") != 0.5f) std::abort();
  }
  {
    gb::PreferenceStore again(path);
    if (again.opened() == gb::PreferenceStore::Opened::kFile && again.GetInt("coin") != 7) std::abort();
  }
  return 0;
}
