#pragma once
// The persistent preference store: string keys to 32-bit integers and floats.
//
// Promises:
// - Every key is held in memory; reads never touch the disk.
// - A write is durable across an app crash when the call returns (SQLite in
//   WAL mode, one transaction per write, synchronous NORMAL); there is no flush.
// - A file that is not a readable store is moved aside, with its -wal and -shm
//   files, under a name with a timestamp; one log line names both places, and a
//   fresh store starts. What the player had is never overwritten.
// - A transient fault (disk full, I/O error, busy, read-only) moves nothing:
//   the game goes on from memory, and the failed write goes out with the next
//   write that succeeds. A file that cannot be opened at all leaves this run in
//   memory; the next start opens it again.
// - Automatic checkpoints are off; Checkpoint() runs at points of the game's
//   choosing (scene load, going to the background, exit).
// - Keys and values travel only as bound parameters.

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gb {

class PreferenceStore {
 public:
  struct Value {
    enum class Type { kInt, kFloat };
    Type type = Type::kInt;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    friend bool operator==(const Value&, const Value&) = default;
  };

  enum class Opened {
    kFile,       // an existing store was read
    kCreated,    // a new store file was made
    kRecovered,  // an unreadable file was moved aside and a fresh store made
    kMemory,     // no file this run (in-memory store, or the file could not be opened)
  };

  // A store that lives only in memory.
  PreferenceStore();
  // Opens (or creates) the store file at path. Never fails; see opened().
  explicit PreferenceStore(std::string path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(const std::string& key) const;
  // 0 when the key is missing or holds a float.
  int GetInt(const std::string& key) const;
  // 0.0 when the key is missing or holds an integer.
  float GetFloat(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  // A value that is not a number is refused (false): the store could not give it back.
  bool SetFloat(const std::string& key, float value);
  void DeleteAll();
  // Moves what the write-ahead log holds into the main file.
  void Checkpoint();

  const std::map<std::string, Value>& entries() const { return entries_; }
  Opened opened() const { return opened_; }
  const std::string& path() const { return path_; }
  const std::string& movedTo() const { return movedTo_; }
  bool onDisk() const { return db_ != nullptr; }
  size_t pendingWrites() const { return pending_.size() + (pendingErase_ ? 1 : 0); }

  // The default file: prefs.db in the user's data folder (SDL_GetPrefPath), or
  // "" when there is none.
  static std::string DefaultPath();

 private:
  enum class Fault { kNone, kTransient, kUnreadable };
  void Open();
  Fault TryOpen(std::string& reason);
  Fault Setup(std::string& reason);
  Fault Validate(std::string& reason);
  Fault Load(std::string& reason);
  bool MoveAside(const std::string& reason);
  void Close();
  void Write(const std::string& key, const Value& value);
  void Flush();
  Fault Exec(const char* sql, std::string& reason);
  Fault Classify(int code, std::string& reason) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, Value> entries_;
  std::map<std::string, Value> pending_;  // written to memory, not yet to disk
  bool pendingErase_ = false;
  bool reportedWriteFault_ = false;
  bool recovering_ = false;
  Opened opened_ = Opened::kMemory;
  std::string movedTo_;
};

// The game's spelling of the store: the store of the run, or a memory store
// when none was set.
class PlayerPrefs {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void DeleteAll();

  static void Use(PreferenceStore* store);
  static PreferenceStore& store();
};

}  // namespace gb
