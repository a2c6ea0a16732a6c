// A level's end: the time the game takes to take a level of many cells down
// (its objects, colliders, timers and physics bodies), at three sizes of
// maze, so it can be seen to grow with the cells and no faster. Each size is
// a pillar grid with blocks, ghosts and their junctions, played a moment
// before it ends.
//
//   teardown_bench [--only WxH]
//
// With --only, one size and nothing else (for an instruction count of
// Teardown: bench/instructions.sh teardown).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/core/files.h"
#include "platform/log/log.h"

namespace {

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{19, 15}, {61, 41}, {127, 85}};

// A maze of the game's own kind: the border, pillars on even cells, blocks on
// two free cells in five, a ghost every 60 cells, the player in a corner and
// the exit in the other.
std::string MazeJson(Size size) {
  std::string walls, blocks, objects;
  int id = 1, free = 0;
  auto object = [&](const char* kind, int x, int y, const std::string& properties) {
    objects += std::string(objects.empty() ? "" : ",") + "{\"id\":" + std::to_string(id++) + ",\"type\":\"" + kind +
               "\",\"x\":" + std::to_string(x * 16) + ",\"y\":" + std::to_string(y * 16) +
               ",\"width\":16,\"height\":16,\"properties\":" + properties + "}";
  };
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool wall = x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1 || (x % 2 == 0 && y % 2 == 0);
      const bool start = x + y <= 3 || (x >= size.width - 3 && y >= size.height - 3);
      const bool block = !wall && !start && (x * 7 + y * 3) % 5 < 2;
      walls += std::string(walls.empty() ? "" : ",") + (wall ? "2" : "0");
      blocks += std::string(blocks.empty() ? "" : ",") + (block ? "3" : "0");
      if (!wall && !block && !start && ++free % 60 == 0) object("ghost", x, y, "[]");
    }
  }
  object("player", 1, 1, "[{\"name\":\"player\",\"type\":\"int\",\"value\":1}]");
  object("exit", size.width - 2, size.height - 2, "[]");
  auto layer = [&](int layerId, const char* name, const std::string& data) {
    return "{\"id\":" + std::to_string(layerId) + ",\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"width\":" +
           std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) + ",\"data\":[" + data + "]}";
  };
  return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,\"width\":" + std::to_string(size.width) +
         ",\"height\":" + std::to_string(size.height) +
         ",\"tilewidth\":16,\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,\"source\":\"gridblast.tsj\"}],"
         "\"properties\":[],\"layers\":[" +
         layer(1, "walls", walls) + "," + layer(2, "blocks", blocks) + ",{\"id\":3,\"name\":\"objects\",\"type\":\"objectgroup\",\"objects\":[" +
         objects + "]}]}";
}

std::unique_ptr<gb::Session> PlayedLevel(Size size, const std::filesystem::path& folder) {
  const std::filesystem::path map = folder / ("maze_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".tmj");
  std::ofstream(map) << MazeJson(size);
  std::filesystem::remove(folder / "prefs.db");
  gb::Options options;
  options.headless = true;
  options.level = map.string();
  options.prefs = (folder / "prefs.db").string();
  options.seed = 3;
  auto session = std::make_unique<gb::Session>(options);
  if (!session->Start()) {
    std::fprintf(stderr, "teardown_bench: %s\n", session->error().c_str());
    return nullptr;
  }
  session->RunFor(0.5);  // ghosts on their ways, timers running
  return session;
}

__attribute__((noinline)) void Teardown(gb::Session& session) { session.engine().UnloadScene(); }

}  // namespace

int main(int argc, char** argv) {
  gb::Debug::SetEcho(false);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gridblast_teardown_bench";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(gb::AssetPath("levels/gridblast.tsj"), folder / "gridblast.tsj",
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  const bool only = argc == 3 && std::string(argv[1]) == "--only";
  if (only) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w < 5 || h < 5 || w > 255 || h > 255) {
      std::fprintf(stderr, "teardown_bench: --only WxH, each from 5 to 255\n");
      return 2;
    }
    sizes = {{w, h}};
  }
  double firstPerCell = 0;
  for (const Size& size : sizes) {
    auto session = PlayedLevel(size, folder);
    if (!session) return 1;
    const auto start = std::chrono::steady_clock::now();
    Teardown(*session);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int cells = size.width * size.height;
    const double perCell = ms * 1000.0 / cells;  // microseconds
    if (firstPerCell == 0) firstPerCell = perCell;
    if (!only) {
      std::printf("teardown %dx%d (%d cells): %.2f ms, %.3f us a cell (%.1fx the smallest's)\n", size.width, size.height,
                  cells, ms, perCell, perCell / firstPerCell);
    }
  }
  return 0;
}
