// The preference store's contract, recovery of unreadable files, and
// transient faults that must not lose a write.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    Debug::SetEcho(false);
    Debug::ClearLines();
  }
  TempDir dir;
  std::string path = dir.File("prefs.db");
};

TEST_F(StoreTest, KeepsEveryKeyWithItsTypeAcrossARestart) {
  {
    PreferenceStore store(path);
    EXPECT_EQ(store.opened(), PreferenceStore::Opened::kCreated);
    EXPECT_FALSE(store.HasKey("coin"));
    EXPECT_EQ(store.GetInt("coin"), 0);
    EXPECT_EQ(store.GetFloat("volume"), 0.0f);

    store.SetInt("coin", 17);
    store.SetInt("Season1.1.1", 3);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    EXPECT_TRUE(store.SetFloat("volume", 0.3f));
    EXPECT_TRUE(store.SetFloat("far", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(store.SetFloat("nan", std::nanf(""))) << "the store could not give a NaN back";
    EXPECT_FALSE(store.HasKey("nan"));

    EXPECT_EQ(store.GetFloat("coin"), 0.0f) << "an integer key does not read as a float";
    EXPECT_EQ(store.GetInt("volume"), 0) << "a float key does not read as an integer";
    EXPECT_FALSE(store.HasKey("season1.1.1")) << "keys are case-sensitive";
  }
  PreferenceStore again(path);
  EXPECT_EQ(again.opened(), PreferenceStore::Opened::kFile);
  EXPECT_EQ(again.GetInt("coin"), 17);
  EXPECT_EQ(again.GetInt("Season1.1.1"), 3);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(again.GetFloat("volume"), 0.3f);
  EXPECT_EQ(again.GetFloat("far"), std::numeric_limits<float>::infinity());
  EXPECT_FALSE(again.HasKey("nan"));
  EXPECT_EQ(again.entries().size(), 6u);
}

TEST_F(StoreTest, EraseEverythingReturnsToAFreshInstall) {
  {
    PreferenceStore store(path);
    store.SetInt("coin", 5);
    store.SetFloat("volume", 1.0f);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("coin"));
    EXPECT_TRUE(store.entries().empty());
    store.SetInt("coin", 6);  // a wallet still holding its copy writes it back
  }
  PreferenceStore again(path);
  EXPECT_EQ(again.entries().size(), 1u);
  EXPECT_EQ(again.GetInt("coin"), 6);
}

// Writes a store with a few keys and closes it.
void MakeStore(const std::string& path) {
  PreferenceStore store(path);
  for (int i = 0; i < 200; ++i) store.SetInt("saves" + std::to_string(i), i);
  store.SetFloat("volume", 0.5f);
}

void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(StoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;  // part of the log line
  };
  const std::vector<Case> cases = {
      {"garbage header", [](const std::string& p) { WriteBytes(p, std::string(5000, 'x')); }, "file is not a database"},
      {"truncated", [](const std::string& p) {
         MakeStore(p);
         const std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() / 2 + 100));
       }, "the file is damaged: "},
      {"another program's database", [](const std::string& p) { RunSql(p, "CREATE TABLE scores(name TEXT);"); },
       "not a Gridblast preference store"},
      {"a newer format", [](const std::string& p) {
         MakeStore(p);
         RunSql(p, "PRAGMA user_version = 7;");
       }, "stored in format 7, this game reads format 1"},
      {"wrong schema", [](const std::string& p) {
         RunSql(p, "CREATE TABLE prefs(k TEXT, v INTEGER); PRAGMA application_id = 1195527251; PRAGMA user_version = 1;");
       }, "its prefs table has the columns k,v"},
      {"a malformed value", [](const std::string& p) {
         MakeStore(p);
         RunSql(p, "UPDATE prefs SET ivalue = 'seven' WHERE key = 'saves7';");
       }, "the value under \"saves7\" is malformed"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir here;
    const std::string file = here.File("prefs.db");
    test.make(file);
    const std::string before = ReadBytes(file);
    Debug::ClearLines();
    {
      PreferenceStore store(file);
      ASSERT_EQ(store.opened(), PreferenceStore::Opened::kRecovered);
      EXPECT_TRUE(store.entries().empty());
      EXPECT_TRUE(ReadBytes(store.movedTo()) == before) << "what the player had is kept, byte for byte";
      ASSERT_EQ(Debug::lines().size(), 1u);
      const std::string& line = Debug::lines()[0];
      EXPECT_NE(line.find(file + " is not a readable store"), std::string::npos) << line;
      EXPECT_NE(line.find(test.reason), std::string::npos) << line;
      EXPECT_NE(line.find("moved it to " + store.movedTo()), std::string::npos) << line;
      store.SetInt("coin", 9);
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.opened(), PreferenceStore::Opened::kFile);
    EXPECT_EQ(again.GetInt("coin"), 9);
  }
}

TEST_F(StoreTest, AnEmptyFileIsAFreshStoreAndNothingIsMoved) {
  WriteBytes(path, "");
  PreferenceStore store(path);
  EXPECT_EQ(store.opened(), PreferenceStore::Opened::kCreated);
  EXPECT_TRUE(store.movedTo().empty());
}

TEST_F(StoreTest, ABusyFileKeepsWritesInMemoryUntilAWriteSucceeds) {
  PreferenceStore store(path);
  store.SetInt("coin", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("coin", 2);
  store.SetFloat("volume", 0.75f);
  store.DeleteAll();
  store.SetInt("coin", 3);
  EXPECT_EQ(store.GetInt("coin"), 3) << "the game goes on from memory";
  EXPECT_EQ(store.pendingWrites(), 2u) << "the erase and the last coin";
  ASSERT_EQ(Debug::lines().size(), 1u) << "one line for the fault, not one per write";
  EXPECT_NE(Debug::lines()[0].find("cannot write to " + path), std::string::npos) << Debug::lines()[0];
  EXPECT_TRUE(store.movedTo().empty()) << "a transient fault moves nothing";

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  store.SetInt("gems", 4);
  EXPECT_EQ(store.pendingWrites(), 0u);
  {
    PreferenceStore reader(path);
    EXPECT_EQ(reader.entries().size(), 2u);
    EXPECT_EQ(reader.GetInt("coin"), 3);
    EXPECT_EQ(reader.GetInt("gems"), 4);
    EXPECT_FALSE(reader.HasKey("volume")) << "the erase went out before the later writes";
  }
}

TEST_F(StoreTest, AFileThatCannotBeOpenedLeavesTheRunInMemory) {
  const std::string folder = dir.File("a-folder");
  std::filesystem::create_directory(folder);
  PreferenceStore store(folder);
  EXPECT_EQ(store.opened(), PreferenceStore::Opened::kMemory);
  store.SetInt("coin", 5);
  EXPECT_EQ(store.GetInt("coin"), 5);
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "nothing was moved";
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace gb::testing
