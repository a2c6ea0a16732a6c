// Level maps: what the reader takes, and every way a map is refused.

#include <sys/stat.h>

#include <filesystem>

#include <vector>

#include <gtest/gtest.h>

#include "scenes/level/level_scene.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// Writes the map into a temporary folder beside the tileset it names, tries to prepare the level's
// scene from it and returns the error without the leading path, so a case need not know the
// folder. A map that gets through gives "accepted", which contains none of the expected errors, so
// the calling test fails.
std::string Refusal(const std::string& json) {
  TempDir dir;
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
  WriteBytes(dir.File("m.tmj"), json);
  std::string error;
  if (PrepareLevelScene(dir.File("m.tmj"), error)) return "accepted";
  const std::string prefix = dir.File("m.tmj") + ": ";
  return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// Five by three cells with player 1 at column 1, row 1. A cell is 16 pixels, so the player's
// object lies at pixel (16, 16), and the edits below search for that text.
const std::vector<std::string> kRoom = {"#####", "#1..#", "#####"};

// Changes the first match only, so a pattern must carry enough neighbouring text to pick its
// place. A pattern that is not found fails the test by itself; otherwise the map would stay
// unchanged and the case would test nothing.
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
  // The loop has already read this file and would have ended the test on failure, so the result is
  // used unchecked.
  const auto room = ReadLevelMap(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/test/room.tmj", error);
  EXPECT_EQ(room->width, 15);
  EXPECT_EQ(room->height, 11);
  EXPECT_EQ(room->objects[0].cell, (Vector2Int{1, 1})) << "column 1, row 9 of 11 from the top";
  EXPECT_TRUE(room->Wall(0, 0));
}

TEST(LevelMaps, BrokenMapsAreRefusedWithWhatIsWrongAndWhere) {
  // The cases built with Replace start from this sound map and change one thing in it, so the
  // error can be traced to that change.
  const std::string good = TinyMapJson(kRoom);
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  };
  // Two cases worked out: x 160 puts the centre of the player's 16-pixel object at 168, past the
  // map's 5 x 16 = 80 pixels, and the message gives that centre. The layer-size case searches for
  // the width together with the tile data, because the map has the same width and height of its
  // own.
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
       "object 1 (\"dragon\"): the class must be player, ghost, passage or exit"},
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
       "the property \"season\" must be a whole number from 1 to 3, not 4"},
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
    // A fragment is enough: an expected text may leave out a position or the words around it.
    EXPECT_NE(refusal.find(test.error), std::string::npos) << refusal;
  }
}

// Maps made to break the reader: each is refused with its file, place and
// fault in words, quickly, and without a crash or a hang.
TEST(LevelMaps, HostileMapsAreRefusedInWords) {
  const std::string good = TinyMapJson(kRoom);
  // 200 arrays inside one another, far past the 32 levels the reader allows; the brackets are
  // balanced, so only the depth can be at fault.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  };
  // Two of the whole numbers would look valid if cut to 32 bits: 4294967301 is 2^32 + 5 and would
  // become 5, the map's true width, and 4294967297 would become 1, a valid player. Their errors
  // must therefore quote the number as written. 18446744073709551615 is 2^64 - 1, which its error
  // shows rounded.
  const std::vector<Case> cases = {
      {"nesting deeper than any map", Replace(good, "\"properties\":[]", "\"properties\":" + deep),
       "nested deeper than 32 levels, at line 1, column "},
      {"a speed beyond a float", TinyMapJson(kRoom, {{1, "{\"name\":\"speed\",\"type\":\"float\",\"value\":1e300}"}}),
       "object 1 (player): speed: 1e+300 is out of range (0.5 to 20)"},
      {"a speed beyond a level", TinyMapJson(kRoom, {{1, "{\"name\":\"speed\",\"type\":\"float\",\"value\":500}"}}),
       "object 1 (player): speed: 500 is out of range (0.5 to 20)"},
      {"a blast radius beyond a level",
       TinyMapJson(kRoom, {{1, "{\"name\":\"explosionRadius\",\"type\":\"int\",\"value\":20000}"}}),
       "object 1 (player): explosionRadius: 20000 is out of range (1 to 32)"},
      {"a reward that does not fit an int",
       TinyMapJson(kRoom, {}, "[{\"name\":\"valueZaKonecMisii\",\"type\":\"int\",\"value\":18446744073709551615}]"),
       "map property: valueZaKonecMisii: 1.84467441e+19 is out of range (0 to 100000)"},
      {"a width that would wrap", Replace(good, "\"width\":5,\"height\":3,\"tilewidth\"", "\"width\":4294967301,\"height\":3,\"tilewidth\""),
       "a map is 1 to 256 cells each way: \"width\" must be a whole number from 1 to 256, not 4294967301"},
      {"a player number that would wrap", Replace(good, "\"type\":\"int\",\"value\":1}", "\"type\":\"int\",\"value\":4294967297}"),
       "object 1 (player): the property \"player\" must be a whole number from 1 to 4, not 4294967297"},
      {"a coordinate beyond any map", Replace(good, "\"x\":16,", "\"x\":1e30,"), "object 1 (player): \"x\" is 1e+30, beyond any map"},
      {"an extreme first tile id", Replace(good, "\"firstgid\":1,", "\"firstgid\":-2147483648,"),
       "a tileset: \"firstgid\" must be a whole number from 1 to 268435456, not -2147483648"},
      {"a tileset anywhere on the machine", Replace(good, "\"source\":\"gridblast.tsj\"", "\"source\":\"/etc/passwd\""),
       "the tileset \"/etc/passwd\" must lie beside the map, in the game's levels folder or among its assets"},
      {"a tileset up the tree", Replace(good, "\"source\":\"gridblast.tsj\"", "\"source\":\"../../../../dev/zero\""),
       "must lie beside the map, in the game's levels folder or among its assets"},
      {"a type of the wrong kind", Replace(good, "\"type\":\"map\"", "\"type\":5"), "\"type\" must be text, not an int"},
      {"a NUL and a bell in a class", Replace(good, "\"type\":\"player\"", "\"type\":\"pla\\u0000yer\\u0007\""),
       "object 1 (\"pla\\x00yer\\x07\"): the class must be player, ghost, passage or exit"},
      {"tile data of the wrong kind", Replace(good, "\"data\":[2,2,2,2,2,2,0,0,0,2,2,2,2,2,2]", "\"data\":[2,2,2,2,2,2,0,0,0,2,2,2,2,2,\"x\"]"),
       "layer \"walls\": a tile must be a whole number from 0 to 4294967295, not a string \"x\""},
      {"not JSON at all", "\x7f" "ELF\x02\x01\x01", "not valid JSON, at line 1, column 1"},
      {"ghosts that would switch behaviours every frame",
       TinyMapJson({"#######", "#1..G.#", "#######"}, {}, "[]",
                   "{\"name\":\"scatterDuration\",\"type\":\"float\",\"value\":0},"
                   "{\"name\":\"chaseDuration\",\"type\":\"float\",\"value\":0}"),
       "(ghost): scatterDuration and chaseDuration are both 0; give one of them some seconds"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string refusal = Refusal(test.json);
    EXPECT_NE(refusal.find(test.error), std::string::npos) << refusal;
    // Errors quote text from the map, so bytes below 0x20 other than a tab, line breaks included,
    // must not come through raw; the bell is expected as \x07. The cast matters where char is
    // signed: a UTF-8 byte such as 0xC3 would be -61 and fail the comparison.
    for (const char c : refusal) EXPECT_TRUE(c == '\t' || static_cast<unsigned char>(c) >= 0x20) << "a raw control byte";
  }
}

TEST(LevelMaps, OnlyRegularFilesOfAMapsSizeAreRead) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder.tmj"));
#ifndef __EMSCRIPTEN__
  // A plain open of a pipe for reading waits for a writer, and there is none here; a reader that
  // did not check the kind of file first would hang the test.
  mkfifo(dir.File("pipe.tmj").c_str(), 0600);
#endif
  // One byte over the limit: 8 << 20 is 8388608 bytes, the 8192 KB of the message.
  WriteBytes(dir.File("huge.tmj"), std::string((8u << 20) + 1, ' '));
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> cases = {{dir.File("folder.tmj"), "folder.tmj: is a folder, not a file"},
                             {dir.File("huge.tmj"), "huge.tmj: is larger than 8192 KB"}};
#ifndef __EMSCRIPTEN__  // a page's files are all plain files
  cases.push_back({dir.File("pipe.tmj"), "pipe.tmj: is not a regular file"});
  // This device never comes to an end, so a reader that took it in whole would never finish.
  cases.push_back({"/dev/zero", "/dev/zero: is not a regular file"});
#endif
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    std::string error;
    EXPECT_FALSE(ReadLevelMap(test.path, error));
    EXPECT_NE(error.find(test.error), std::string::npos) << error;
  }
}

TEST(LevelMaps, ValuesOnTheMapReachTheComponents) {
  // One value on an object and two on the map, each followed to a different place: the blast
  // radius to the bomb component, the key to the game manager and the season to the wall sprites.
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
      // The season is checked by its effect rather than as a number: the wall tile's sprite must
      // come from the season3 set.
      if (object["path"] == "Walls" && c["type"] == "TilemapRenderer") {
        EXPECT_EQ(c["fields"]["tileSprites"][1], "season3/wall");
      }
    }
  }
  // Guards against an empty pass: without a GameManager in the dump the key would never have been
  // compared.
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
    // The level is given as a full path, so a file name that the game also uses elsewhere must not
    // lead to another scene.
    options.level = dir.File(file);
    options.prefs = dir.File("prefs.db");
    Session session(options);
    ASSERT_TRUE(session.Start()) << session.error();
    GameObject* player = session.engine().FindByPath("Player1");
    ASSERT_NE(player, nullptr);
    // The 3 is the column and the 1 comes from row 2 of 4 counted from the top, 4 - 1 - 2. The
    // game's own room.tmj has its player at (1, 1), so loading that one instead would show here.
    EXPECT_EQ(player->transform.position().xy(), Vector2(3, 1));
    // The stem drops the folder and the ending: room.tmj gives a scene named room.
    EXPECT_EQ(session.engine().activeScene().name, std::filesystem::path(file).stem().string());
  }
}

}  // namespace
}  // namespace gb::testing
