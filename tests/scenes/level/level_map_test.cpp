// Level maps: what the reader takes, and every way a map is refused.

#include <filesystem>

#include <gtest/gtest.h>

#include "scenes/level/level_scene.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

std::string Refusal(const std::string& json) {
  TempDir dir;
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
  WriteBytes(dir.File("m.tmj"), json);
  std::string error;
  if (PrepareLevelScene(dir.File("m.tmj"), error)) return "accepted";
  const std::string prefix = dir.File("m.tmj") + ": ";
  return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

const std::vector<std::string> kRoom = {"#####", "#1..#", "#####"};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LevelMaps, TheTestMapsOfTheGameAreAccepted) {
  for (const char* map : {"assets/levels/test/room.tmj", "assets/levels/test/blocks.tmj"}) {
    std::string error;
    std::optional<LevelMap> read = ReadLevelMap(std::string(GRIDBLAST_SOURCE_DIR) + "/" + map, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->PlayerCount(), 1);
    EXPECT_TRUE(CheckLevelValues(*read, error)) << error;
  }
  std::string error;
  const auto room = ReadLevelMap(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/test/room.tmj", error);
  EXPECT_EQ(room->width, 15);
  EXPECT_EQ(room->height, 11);
  EXPECT_EQ(room->objects[0].cell, (Vector2Int{1, 1})) << "column 1, row 9 of 11 from the top";
  EXPECT_TRUE(room->Wall(0, 0));
}

TEST(LevelMaps, BrokenMapsAreRefusedWithWhatIsWrongAndWhere) {
  const std::string good = TinyMapJson(kRoom);
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{\"type\": \"map\",", "not valid JSON"},
      {"not a map", "{\"type\": \"tileset\"}", "not a Tiled map (no \"type\": \"map\")"},
      {"infinite", Replace(good, "\"infinite\":false", "\"infinite\":true"), "the map must be finite, not infinite"},
      {"isometric", Replace(good, "\"orthogonal\"", "\"isometric\""), "the map must be orthogonal"},
      {"an unknown object layer", Replace(good, "\"name\":\"objects\"", "\"name\":\"enemies\""),
       "layer \"enemies\": the only object layer is \"objects\""},
      {"an image layer", Replace(good, "\"type\":\"objectgroup\"", "\"type\":\"imagelayer\""),
       "layer \"objects\": layers of type \"imagelayer\" are not part of a level (tile layers and \"objects\" are)"},
      {"an unknown class", Replace(good, "\"type\":\"player\"", "\"type\":\"dragon\""),
       "object 1 (dragon): the class must be player, ghost, passage or exit"},
      {"an object outside the grid", Replace(good, "\"x\":16,", "\"x\":160,"),
       "object 1 (player) stands outside the grid, at pixel (168, 24)"},
      {"no player", TinyMapJson({"#####", "#...#", "#####"}),
       "the map has no player (an object of class player in the \"objects\" layer)"},
      {"a player without a number", Replace(good, "{\"name\":\"player\",\"type\":\"int\",\"value\":1}", ""),
       "object 1 (player) needs the int property \"player\" (1 to 4)"},
      {"two players 1", TinyMapJson({"#####", "#1.1#", "#####"}), "object 2 (player): there is already a player 1"},
      {"a property no field has", TinyMapJson(kRoom, {{1, "{\"name\":\"sped\",\"type\":\"float\",\"value\":6}"}}),
       "object 1 (player): no field is named \"sped\""},
      {"a value of the wrong type", TinyMapJson(kRoom, {{1, "{\"name\":\"speed\",\"type\":\"string\",\"value\":\"fast\"}"}}),
       "object 1 (player): speed: expected a float, got a string \"fast\""},
      {"a season that does not exist", TinyMapJson(kRoom, {}, "[{\"name\":\"season\",\"type\":\"int\",\"value\":4}]"),
       "the property \"season\" must be an int from 1 to 3"},
      {"a map property no field has", TinyMapJson(kRoom, {}, "[{\"name\":\"gravity\",\"type\":\"float\",\"value\":9.8}]"),
       "map property: no field is named \"gravity\""},
      {"a layer of the wrong size", Replace(good, "\"width\":5,\"height\":3,\"data\":[2,2,2,2,2,",
                                            "\"width\":4,\"height\":3,\"data\":[2,2,2,2,2,"),
       "layer \"walls\" is not the size of the map (5 x 3)"},
      {"compressed tile data", Replace(good, "\"data\":[2,2,2,2,2,2,0,0,0,2,2,2,2,2,2]",
                                       "\"data\":\"eJxjZGBkYKQTBgABmgAK\",\"encoding\":\"base64\",\"compression\":\"zlib\""),
       "layer \"walls\": compressed tile data is not read; save the map with the CSV or uncompressed tile layer format"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string refusal = Refusal(test.json);
    EXPECT_NE(refusal.find(test.error), std::string::npos) << refusal;
  }
}

TEST(LevelMaps, ValuesOnTheMapReachTheComponents) {
  LevelSession level(TinyMapJson(kRoom, {{1, "{\"name\":\"explosionRadius\",\"type\":\"int\",\"value\":3}"}},
                                 "[{\"name\":\"season\",\"type\":\"int\",\"value\":3},"
                                 "{\"name\":\"keyName\",\"type\":\"string\",\"value\":\"Season3.2.11\"}]"));
  ASSERT_TRUE(level.Start());
  const Json dump = level.session().Dump();
  bool seen = false;
  for (const Json& object : dump["objects"]) {
    for (const Json& c : object["components"]) {
      if (c["type"] == "BombController") {
        EXPECT_EQ(c["fields"]["explosionRadius"], 3);
      }
      if (c["type"] == "GameManager") {
        EXPECT_EQ(c["fields"]["keyName"], "Season3.2.11");
        seen = true;
      }
      if (object["path"] == "Walls" && c["type"] == "TilemapRenderer") {
        EXPECT_EQ(c["fields"]["tileSprites"][1], "season3/wall");
      }
    }
  }
  EXPECT_TRUE(seen);
}

TEST(LevelMaps, AMapGivenByPathIsThatMapWhateverItsFileIsCalled) {
  // Named like a test map, the interface demo and the first screen.
  for (const char* file : {"room.tmj", "Demo.tmj", "Launcher.tmj"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
    WriteBytes(dir.File(file), TinyMapJson({"#####", "#...#", "#..1#", "#####"}));
    Options options;
    options.headless = true;
    options.level = dir.File(file);
    options.prefs = dir.File("prefs.db");
    Session session(options);
    ASSERT_TRUE(session.Start()) << session.error();
    GameObject* player = session.engine().FindByPath("Player1");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->transform.position().xy(), Vector2(3, 1));
    EXPECT_EQ(session.engine().activeScene().name, std::filesystem::path(file).stem().string());
  }
}

}  // namespace
}  // namespace gb::testing
