// Feeds arbitrary bytes to the level map reader as a map file, with every
// value the map sets checked on the components. The reader must accept the
// map or refuse it with "FILE: what is wrong", and never crash, hang or read
// beyond its bounds.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "scenes/level/level_scene.h"
#include "scenes/project_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    gb::Debug::SetEcho(false);
    auto d = std::filesystem::temp_directory_path() / ("gridblast-map-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    // The map finds the game's tileset beside it, as a designer's map does.
    std::filesystem::copy_file(GRIDBLAST_SOURCE_DIR "/assets/levels/gridblast.tsj", d / "gridblast.tsj",
                               std::filesystem::copy_options::overwrite_existing);
    return d;
  }();
  static std::unique_ptr<gb::Engine> engine = [] {
    auto e = std::make_unique<gb::Engine>();
    gb::ApplyProjectSettings(*e);  // maps name layers
    return e;
  }();
  const std::string path = (dir / "map.tmj").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  std::optional<gb::LevelMap> map = gb::ReadLevelMap(path, error);
  if (map) {
    gb::CheckLevelValues(*map, error);
  } else if (error.rfind(path + ":", 0) != 0) {
    std::abort();  // every refusal names the file first
  }
  gb::Debug::ClearLines();
  return 0;
}
