/*
 * Turns a map drawn in characters into Tiled JSON and plays it in a headless session. The text
 * from TinyMapJson goes to the LevelSession constructor, which writes it into a temporary folder
 * and prepares the options. Start then loads the level, and Frames steps it, so Start comes before
 * any stepping.
 */
#include "tests/support/level_session.h"

#include <filesystem>

#include "game/level/game_manager.h"
#include "platform/log/log.h"

namespace gb::testing {

// Needs at least one row, and every row at least as long as the first, whose length sets the
// width.
std::string TinyMapJson(const std::vector<std::string>& rows, const std::map<int, std::string>& playerProperties,
                        const std::string& mapProperties, const std::string& ghostProperties) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows.front().size());
  std::string walls, blocks, objects;
  int id = 1, passageA = 0, passageB = 0;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // Both layers get a number for every cell, 0 where they have no tile, so their data stays
      // width times height long.
      walls += std::string(walls.empty() ? "" : ",") + (ch == '#' ? "2" : "0");
      blocks += std::string(blocks.empty() ? "" : ",") + (ch == '+' ? "3" : "0");
      std::string kind, properties = "[]";
      if (ch >= '1' && ch <= '4') {
        kind = "player";
        const int n = ch - '0';
        const auto it = playerProperties.find(n);
        std::string extra = it == playerProperties.end() ? "" : it->second;
        properties = "[{\"name\":\"player\",\"type\":\"int\",\"value\":" + std::to_string(n) + "}" +
                     (extra.empty() ? "" : "," + extra) + "]";
      } else if (ch == 'E') {
        kind = "exit";
      } else if (ch == 'G') {
        kind = "ghost";
        properties = ghostProperties.empty() ? "[]" : "[" + ghostProperties + "]";
      } else if (ch == 'A' || ch == 'B') {
        // A passage pair: A leads to B and B to A (ids written below).
        kind = "passage";
        // The partner may not have its id yet, so a marker holds its place until the whole map is
        // read.
        properties = std::string("[{\"name\":\"connection\",\"type\":\"object\",\"value\":") +
                     (ch == 'A' ? "PASSAGE_B" : "PASSAGE_A") + "}]";
        (ch == 'A' ? passageA : passageB) = id;
      }
      // Ids go only to objects, so the value a passage noted just above is the one written here.
      if (kind.empty()) continue;
      objects += std::string(objects.empty() ? "" : ",") + "{\"id\":" + std::to_string(id++) + ",\"type\":\"" + kind +
                 "\",\"x\":" + std::to_string(c * 16) + ",\"y\":" + std::to_string(r * 16) +
                 ",\"width\":16,\"height\":16,\"properties\":" + properties + "}";
    }
  }
  // In the row "A.B", A gets id 1 and B id 2, so PASSAGE_B becomes 2 and PASSAGE_A becomes 1. A
  // passage without a partner is given 0, and where a letter occurs more than once its last cell
  // is the target.
  for (auto [mark, passage] : {std::pair{"PASSAGE_A", passageA}, std::pair{"PASSAGE_B", passageB}}) {
    for (size_t at; (at = objects.find(mark)) != std::string::npos;) objects.replace(at, std::string(mark).size(), std::to_string(passage));
  }
  auto layer = [&](int layerId, const char* name, const std::string& data) {
    return "{\"id\":" + std::to_string(layerId) + ",\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"width\":" +
           std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"data\":[" + data + "]}";
  };
  return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,\"width\":" + std::to_string(width) +
         ",\"height\":" + std::to_string(height) +
         ",\"tilewidth\":16,\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,\"source\":\"gridblast.tsj\"}],"
         "\"properties\":" + mapProperties + ",\"layers\":[" + layer(1, "walls", walls) + "," + layer(2, "blocks", blocks) +
         ",{\"id\":3,\"name\":\"objects\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

LevelSession::LevelSession(const std::string& mapJson, uint64_t seed, const std::string& prefsPath,
                           const std::string& lang, const std::string& script) {
  Debug::SetEcho(false);
  // The map names its tileset by bare file name, so the copy has to lie in the same folder.
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir_.File("gridblast.tsj"));
  mapPath_ = dir_.File("tiny.tmj");
  WriteBytes(mapPath_, mapJson);
  Options options;
  options.headless = true;
  options.level = mapPath_;
  options.prefs = prefsPath.empty() ? dir_.File("prefs.db") : prefsPath;
  options.seed = seed;
  options.lang = lang;
  options.script = script;
  session_ = std::make_unique<Session>(options);
}

// The session ends before dir_ deletes the folder that holds its map and, by default, its store.
LevelSession::~LevelSession() { session_.reset(); }

bool LevelSession::Start(bool keepStartPanel) {
  const bool started = session_->Start();
  // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this function returns
  // a bool.
  EXPECT_TRUE(started) << session_->error();
  if (started && !keepStartPanel) {
    if (GameManager* manager = GameManager::instance.get()) manager->ClosePanelStart();
  }
  return started;
}

void LevelSession::Frames(int count) {
  for (int i = 0; i < count; ++i) session_->Frame(Session::kHeadlessFrameSeconds);
}

}  // namespace gb::testing
