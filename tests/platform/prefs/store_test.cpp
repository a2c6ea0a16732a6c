// The preference store's contract, recovery of unreadable files, and
// transient faults that must not lose a write.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "tests/platform/prefs/small_disk.h"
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

// Another connection that holds the store's file busy, with a write
// transaction, until it lets go.
class BusyFile {
 public:
  explicit BusyFile(const std::string& path) {
    holding_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
               sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~BusyFile() { Release(); }
  BusyFile(const BusyFile&) = delete;
  BusyFile& operator=(const BusyFile&) = delete;
  bool holding() const { return holding_; }
  // True when the transaction was let go of cleanly.
  bool Release() {
    if (!db_) return false;
    const bool rolledBack = sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db_);
    db_ = nullptr;
    return rolledBack;
  }

 private:
  sqlite3* db_ = nullptr;
  bool holding_ = false;
};

#ifdef __EMSCRIPTEN__
constexpr const char* kOneConnection = "a browser page's file has one connection, and no other can hold it busy";
#endif

// Up to 10 s for the store to get its refused writes out by itself, with a
// frame's Poll() every 20 ms (for the frame as the writer).
void AwaitRetry(PreferenceStore& store) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (store.pendingWrites() > 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    store.Poll();
  }
}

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
      store.Poll();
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

// A row the game cannot read, even under a key it does not know, is left in
// the file, skipped and logged; the rest loads, and is written as before.
TEST_F(StoreTest, RowsThatCannotBeReadAreSkippedAndTheRestLoads) {
  struct Case {
    const char* name;
    const char* sql;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a key with a NUL byte beside the real one", "INSERT INTO prefs VALUES (CAST(X'636f696e0078' AS TEXT), 0, 1, NULL);",
       "a row whose key \"coin\\x00x\" is not a key"},
      {"a float in a row of a whole number", "UPDATE prefs SET ivalue = 2.5 WHERE key = 'saves7';",
       "the value under \"saves7\" is malformed"},
      {"a text in a row of a whole number", "UPDATE prefs SET ivalue = 'seven' WHERE key = 'saves7';",
       "the value under \"saves7\" is malformed"},
      {"a value beyond 32 bits", "UPDATE prefs SET ivalue = 4294967296 WHERE key = 'saves7';",
       "the whole number under \"saves7\" is beyond 32 bits"},
      {"a type no game writes", "INSERT INTO prefs VALUES ('later', 9, 1, NULL);", "the value under \"later\" is malformed"},
      {"a key of a control character", "INSERT INTO prefs VALUES (char(7), 0, 1, NULL);", "a row whose key \"\\x07\" is not a key"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir here;
    const std::string file = here.File("prefs.db");
    MakeStore(file);
    {
      PreferenceStore store(file);
      store.SetInt("coin", 100);
    }
    RunSql(file, test.sql);
    Debug::ClearLines();
    {
      PreferenceStore store(file);
      store.Poll();
      ASSERT_EQ(store.opened(), PreferenceStore::Opened::kFile) << "nothing is moved aside";
      EXPECT_EQ(store.GetInt("coin"), 100);
      EXPECT_EQ(store.GetInt("saves150"), 150) << "the rest loads";
      ASSERT_FALSE(Debug::lines().empty());
      EXPECT_NE(Debug::lines()[0].find(test.said), std::string::npos) << Debug::lines()[0];
      EXPECT_NE(Debug::lines()[0].find("kept in the file and skipped"), std::string::npos) << Debug::lines()[0];
      store.SetInt("coin", 101);  // a later write reaches the real row
    }
    {
      PreferenceStore again(file);
      EXPECT_EQ(again.GetInt("coin"), 101);
    }
    int rows = 0;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "SELECT count(*) FROM prefs", [](void* out, int, char** v, char**) {
      *static_cast<int*>(out) = std::atoi(v[0]);
      return 0;
    }, &rows, nullptr);
    sqlite3_close(db);
    EXPECT_GE(rows, 202) << "the unread row is still in the file";
  }
}

// One store has one game: a second one on the same file touches nothing, and
// the first goes on; once the first has closed the file is free again.
TEST_F(StoreTest, ASecondStoreOnTheSameFileIsRefusedAndTouchesNothing) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser page's files belong to that page alone";
#endif
  {
    PreferenceStore first(path);
    first.SetInt("coin", 10);
    first.WaitForWrites();
    PreferenceStore second(path);
    EXPECT_EQ(second.opened(), PreferenceStore::Opened::kInUse);
    EXPECT_FALSE(second.HasKey("coin")) << "nothing read";
    second.SetInt("coin", 1010);
    second.WaitForWrites();
    first.SetInt("saves1", 1);
  }
  PreferenceStore again(path);
  EXPECT_EQ(again.opened(), PreferenceStore::Opened::kFile);
  EXPECT_EQ(again.GetInt("coin"), 10) << "the second store wrote nothing";
  EXPECT_EQ(again.GetInt("saves1"), 1);
}

// A disk with little room: the store's log would fill it long before its
// next checkpoint; a commit the disk refuses makes the log give its room
// back, so a long session's saves and then a level's win all land.
TEST_F(StoreTest, OnASmallDiskTheLogGivesItsRoomBackAndTheSavesGoOn) {
  {
    PreferenceStore store(path);
    store.SetInt("coin", 0);
  }
  const int64_t room = 60 * 1024;  // 15 pages of log, where a checkpoint waits for 100
  SmallDisk disk(std::filesystem::file_size(path) + room);
  {
    PreferenceStore store(path);
    for (int frame = 1; frame <= 400; ++frame) {
      store.SetFloat("volume", static_cast<float>(frame % 100) / 100.0f);  // a slider dragged, frame after frame
      store.WaitForWrites();
    }
    store.SetInt("Season1.1.1", 3);
    store.SetInt("coin", 10);
    store.WaitForWrites();
    EXPECT_EQ(store.pendingWrites(), 0u) << "the win waits in memory: the disk stayed full";
    EXPECT_GT(disk.refusals(), 0) << "the disk never ran full: the case shows nothing";
  }
  PreferenceStore again(path);
  EXPECT_EQ(again.GetInt("Season1.1.1"), 3);
  EXPECT_EQ(again.GetInt("coin"), 10);
  EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.0f);
}

// A full disk at the start is no reason to give up the run's saves: the
// values show, the writes wait, and the writer opens the file once there is
// room again.
TEST_F(StoreTest, AFullDiskAtTheStartIsTriedAgainUntilTheFileOpens) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "a store with the player's coins" : "a first start");
    TempDir here;
    const std::string file = here.File("prefs.db");
    if (existing) {
      PreferenceStore store(file);
      store.SetInt("coin", 40);
    }
    SmallDisk disk(0);  // not a byte more
    disk.SetCapacity(disk.used());
    Debug::ClearLines();
    {
      PreferenceStore store(file);
      store.Poll();
      // A store already in its log's mode opens and only its writes wait; a
      // first start cannot even make the file yet.
      EXPECT_EQ(store.opened(), existing ? PreferenceStore::Opened::kFile : PreferenceStore::Opened::kWaiting);
      EXPECT_EQ(store.GetInt("coin"), existing ? 40 : 0) << "what the file holds shows";
      store.SetInt("coin", 45);
      store.WaitForWrites();
      EXPECT_EQ(store.pendingWrites(), 1u);
      disk.SetCapacity(1 << 24);  // the player frees some room
      AwaitRetry(store);
      EXPECT_EQ(store.pendingWrites(), 0u);
      bool said = false;
      for (const std::string& line : Debug::lines()) {
        said |= line.find(existing ? "cannot write to" : "for writing yet") != std::string::npos;
      }
      EXPECT_TRUE(said);
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.opened(), PreferenceStore::Opened::kFile);
    EXPECT_EQ(again.GetInt("coin"), 45);
  }
}

TEST_F(StoreTest, AnEmptyFileIsAFreshStoreAndNothingIsMoved) {
  WriteBytes(path, "");
  PreferenceStore store(path);
  EXPECT_EQ(store.opened(), PreferenceStore::Opened::kCreated);
  EXPECT_TRUE(store.movedTo().empty());
}

TEST_F(StoreTest, ABusyFileKeepsWritesInMemoryUntilAWriteSucceeds) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << kOneConnection;
#endif
  std::optional<PreferenceStore> game(std::in_place, path);
  PreferenceStore& store = *game;
  store.SetInt("coin", 1);
  store.WaitForWrites();

  BusyFile other(path);
  ASSERT_TRUE(other.holding());
  store.SetInt("coin", 2);
  store.SetFloat("volume", 0.75f);
  store.DeleteAll();
  store.SetInt("coin", 3);
  EXPECT_EQ(store.GetInt("coin"), 3) << "the game goes on from memory";
  store.WaitForWrites();
  EXPECT_EQ(store.pendingWrites(), 2u) << "the erase and the last coin";
  ASSERT_EQ(Debug::lines().size(), 1u) << "one line for the fault, not one per write";
  EXPECT_NE(Debug::lines()[0].find("cannot write to " + path), std::string::npos) << Debug::lines()[0];
  EXPECT_TRUE(store.movedTo().empty()) << "a transient fault moves nothing";

  ASSERT_TRUE(other.Release());
  store.SetInt("gems", 4);
  store.WaitForWrites();
  EXPECT_EQ(store.pendingWrites(), 0u);
  {
    game.reset();  // the game closes; the next start reads the file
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
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.path().extension() != ".lock";
  EXPECT_EQ(files, 1u);
}

// A store whose log still holds changes the main file has not taken (the
// game was killed): its user_version, in the log only, says a newer format.
void MakeHotStoreOfANewerFormat(const std::string& path) {
  MakeStore(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; UPDATE prefs SET ivalue = ivalue + 1; PRAGMA user_version = 7;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(StoreTest, ADamagedStoreWithAHotLogIsMovedAsideWithItsLogAndIndexExactlyAsTheyWere) {
  MakeHotStoreOfANewerFormat(path);
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "the log must be hot for this case";
  const std::string db = ReadBytes(path), wal = ReadBytes(path + "-wal"), shm = ReadBytes(path + "-shm");
  std::string movedTo;
  {
    PreferenceStore store(path);
    ASSERT_EQ(store.opened(), PreferenceStore::Opened::kRecovered);
    movedTo = store.movedTo();
  }
  EXPECT_TRUE(ReadBytes(movedTo) == db);
  EXPECT_TRUE(ReadBytes(movedTo + "-wal") == wal) << "the log was not folded into the file nor deleted";
  EXPECT_TRUE(ReadBytes(movedTo + "-shm") == shm);
}

TEST_F(StoreTest, WritesTheDiskRefusedGoOutByThemselvesOnceItTakesThemAgain) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << kOneConnection;
#endif
  PreferenceStore store(path);
  store.SetInt("coin", 1);
  store.WaitForWrites();
  BusyFile other(path);
  ASSERT_TRUE(other.holding());
  store.SetFloat("volume", 0.25f);  // set while the disk refuses, and never again
  store.WaitForWrites();
  EXPECT_EQ(store.pendingWrites(), 1u);
  ASSERT_TRUE(other.Release());
  // No further write: the writer tries again on its own.
  AwaitRetry(store);
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_EQ(store.committedWrites(), store.writesMade());
  sqlite3* reader = nullptr;  // the file holds it now, while the game still runs
  ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
  double volume = -1;
  sqlite3_exec(reader, "SELECT fvalue FROM prefs WHERE key = 'volume'",
               [](void* out, int, char** values, char**) {
                 *static_cast<double*>(out) = values[0] ? std::atof(values[0]) : -1;
                 return 0;
               },
               &volume, nullptr);
  sqlite3_close(reader);
  EXPECT_DOUBLE_EQ(volume, 0.25);
}

TEST_F(StoreTest, WritesStillRefusedWhenTheGameClosesAreCountedInTheLog) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << kOneConnection;
#endif
  std::optional<BusyFile> other;  // still held when the store closes
  {
    PreferenceStore store(path);
    store.WaitForWrites();
    other.emplace(path);
    ASSERT_TRUE(other->holding());
    store.SetInt("coin", 5);
    store.SetInt("Season1.1.1", 3);
    Debug::ClearLines();
  }
  other.reset();
  bool counted = false;
  for (const std::string& line : Debug::lines()) counted |= line.find("2 change(s) could not be written") != std::string::npos;
  EXPECT_TRUE(counted);
}

TEST_F(StoreTest, TheLogStaysSmallThroughALongRunOfWrites) {
  PreferenceStore store(path);
  for (int i = 0; i < 3000; ++i) {
    store.SetFloat("volume", static_cast<float>(i % 100) / 100.0f);  // a long slider drag
    if (i % 50 == 0) store.WaitForWrites();  // writes of a frame at a time
  }
  store.WaitForWrites();
  EXPECT_LT(std::filesystem::file_size(path + "-wal"), 1u << 20) << "a damaged log can take little with it";
}

// A page in a browser has one thread: the frame commits, in Poll().
TEST_F(StoreTest, WithTheFrameAsTheWriterPollCommitsAndRetriesAndClosingWritesTheRest) {
  using Writer = PreferenceStore::Writer;
  {
    PreferenceStore store(path, Writer::kFrame);
    store.SetInt("coin", 1);
    store.SetFloat("volume", 0.5f);
    EXPECT_EQ(store.committedWrites(), 0u) << "nothing is written between frames";
    // Neither a refused number nor a dump's look at the log writes on the way
    // (a page copying the files has them hold still).
    EXPECT_FALSE(store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()));
    store.TakeLines();
    EXPECT_EQ(store.committedWrites(), 0u);
    EXPECT_EQ(store.fileChanges(), 0u);
    const uint64_t changes = store.fileChanges();
    store.Poll();
    EXPECT_EQ(store.committedWrites(), 2u);
    EXPECT_GT(store.fileChanges(), changes) << "whoever copies the files is told";

    store.SetInt("coin", 2);
#ifndef __EMSCRIPTEN__  // in a page no other connection can hold the file busy
    BusyFile other(path);
    ASSERT_TRUE(other.holding());
    store.Poll();
    EXPECT_EQ(store.pendingWrites(), 1u);
    ASSERT_TRUE(other.Release());
    AwaitRetry(store);  // later frames try again by themselves
#endif
    store.Poll();
    EXPECT_EQ(store.pendingWrites(), 0u);
    store.SetInt("gems", 4);  // made after the last frame: closing writes it
  }
  PreferenceStore again(path, Writer::kFrame);
  EXPECT_EQ(again.GetInt("coin"), 2);
  EXPECT_EQ(again.GetInt("gems"), 4);
  EXPECT_EQ(again.GetFloat("volume"), 0.5f);
}

TEST_F(StoreTest, AFileOfAnotherKindIsToldApartFromAStoreWithoutOpeningIt) {
  WriteBytes(dir.File("notes.txt"), "remember the milk\n");
  RunSql(dir.File("scores.db"), "CREATE TABLE scores(name TEXT);");
  MakeStore(dir.File("ours.db"));
  WriteBytes(dir.File("empty.db"), "");
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_EQ(PreferenceStore::Probe(dir.File("notes.txt")), PreferenceStore::Kind::kForeign);
  EXPECT_EQ(PreferenceStore::Probe(dir.File("scores.db")), PreferenceStore::Kind::kForeign);
  EXPECT_EQ(PreferenceStore::Probe(dir.File("folder")), PreferenceStore::Kind::kForeign);
  EXPECT_EQ(PreferenceStore::Probe(dir.File("ours.db")), PreferenceStore::Kind::kStore);
  EXPECT_EQ(PreferenceStore::Probe(dir.File("empty.db")), PreferenceStore::Kind::kEmpty);
  EXPECT_EQ(PreferenceStore::Probe(dir.File("none.db")), PreferenceStore::Kind::kMissing);
  EXPECT_EQ(ReadBytes(dir.File("notes.txt")), "remember the milk\n");
}

// Runs check in a child that may not write what root could: as the user
// "nobody" when the tests run as root. Returns the child's verdict.
bool InAChildWithoutRootsRights(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StoreTest, AStoreThatMayNotBeWrittenShowsItsValuesAndSaysNothingWillBeSaved) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser page has no users and no processes";
#endif
  for (const bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "a read-only folder" : "a read-only file");
    TempDir here;
    const std::string folder = here.File("saves");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/prefs.db";
    {
      PreferenceStore store(file);
      store.SetInt("coin", 42);
    }
    const std::string before = ReadBytes(file);
    chmod(file.c_str(), 0444);
    chmod(folder.c_str(), readOnlyFolder ? 0555 : 0777);
    chmod(here.path().c_str(), 0777);
    EXPECT_TRUE(InAChildWithoutRootsRights([&] {
      PreferenceStore store(file);
      store.Poll();
      bool said = false;
      for (const std::string& line : Debug::lines()) said |= line.find("saves nothing this run") != std::string::npos;
      store.SetInt("coin", 7);  // the game goes on from memory
      return store.opened() == PreferenceStore::Opened::kReadOnly && said && store.GetInt("coin") == 7 &&
             store.movedTo().empty();
    }));
    chmod(folder.c_str(), 0777);
    chmod(file.c_str(), 0644);
    EXPECT_TRUE(ReadBytes(file) == before) << "the file is untouched";
    PreferenceStore again(file);
    EXPECT_EQ(again.GetInt("coin"), 42);
  }
}

}  // namespace
}  // namespace gb::testing
