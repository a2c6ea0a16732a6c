#pragma once
// The persistent preference store: string keys to 32-bit integers and floats.
//
// Promises:
// - Every key is held in memory; reads never touch the disk, and a write is
//   seen by every later read at once.
// - Writes never wait on the disk: a writer thread of the store commits them
//   (SQLite in WAL mode, one transaction per batch, synchronous NORMAL), in
//   the order they were made. The writes of one frame go to the writer
//   together when the frame ends (Poll), so they commit in one transaction:
//   the coins and the bought flag of a purchase land both or neither. committedWrites() counts those that are
//   durable across an app crash; a crash can lose only the last
//   milliseconds' writes, never reorder or half-apply them.
// - A file that is not a readable store is moved aside, with its -wal and -shm
//   files exactly as the player had them, under a name with a timestamp; one
//   log line names both places, and a fresh store starts.
// - A transient fault (disk full, I/O error, busy) moves nothing: the game
//   goes on from memory, and the writer tries the waiting writes again until
//   the disk takes them. Writes still waiting when the game closes are
//   counted in the log.
// - A store that may not be written (a read-only file or folder) is read, so
//   the player's values show; the log says that nothing will be saved.
// - A transient fault at open (a full disk, an I/O error) is tried again by
//   the writer until the file opens; the writes wait meanwhile. A commit the
//   disk refuses makes the writer checkpoint, so the log gives back its space,
//   and try again.
// - One store has one game: the store holds a lock on it (a file beside it,
//   ".lock") for as long as it is open, and a second store on the same file
//   opens as kInUse and touches nothing.
// - Rows that cannot be read (a key that is no key, a malformed value) are
//   left in the file untouched, skipped and logged; the rest loads.
// - Checkpoints run on the writer thread, when the log passes a size and when
//   the game asks (between scenes, going to the background), so the log stays
//   small and no frame waits for one.
// - Keys and values travel only as bound parameters.
//
// Log lines of the writer thread are handed to the debug log by Poll(), on
// the main thread.
//
// A page in a browser has one thread, and its files live in memory until the
// page copies them to the browser's storage: there the writer is the frame
// (Writer::kFrame), and Poll() commits what was written since the last frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    kReadOnly,   // an existing store was read; nothing can be written to it
    kMemory,     // no file this run (in-memory store, or the file could not be opened)
    kWaiting,    // the file could not be opened for writing yet (a full disk, an I/O
                 // error): what it holds was read where it could be, writes wait in
                 // memory and the writer opens it as soon as it can
    kInUse,      // another game holds the store; nothing was read or written
  };

  // What a file given by the player holds, looked at without opening it.
  enum class Kind { kMissing, kEmpty, kStore, kForeign };
  static Kind Probe(const std::string& path);

  // Who commits the writes: a thread of the store's own, or Poll() once a frame.
  enum class Writer { kThread, kFrame };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr Writer kDefaultWriter = Writer::kFrame;
#else
  static constexpr Writer kDefaultWriter = Writer::kThread;
#endif

  // A store that lives only in memory.
  PreferenceStore();
  // Opens (or creates) the store file at path. Never fails; see opened().
  explicit PreferenceStore(std::string path, Writer writer = kDefaultWriter);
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
  // Asks the writer for a checkpoint (and for another try of waiting writes).
  void Checkpoint();
  // Hands the writer's log lines to the debug log (main thread, once a frame);
  // with Writer::kFrame it commits the writes made since the last call first.
  void Poll();
  // Hands the writer's log lines to the debug log, and nothing more: no write
  // is made (a page copying the store's files has them hold still).
  void TakeLines();
  // Blocks until the writer has tried every write made so far (tests, tools).
  void WaitForWrites();
  // For crash trials: every write as it is made ("w i VALUE KEY", "w f VALUE
  // KEY", "e" for an erase) and the count of committed writes as it grows
  // ("a COUNT"), one line each, flushed at once.
  void TraceTo(std::FILE* out);

  const std::map<std::string, Value>& entries() const { return entries_; }
  Opened opened() const { return opened_; }
  const std::string& path() const { return path_; }
  std::string movedTo() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return movedTo_;
  }
  bool onDisk() const { return opened_ != Opened::kMemory; }
  // Writes made so far and writes committed to the file (in order: the first
  // committedWrites() of them are durable).
  uint64_t writesMade() const;
  uint64_t committedWrites() const;
  // Keys (and an erase) the writer holds but could not write yet.
  size_t pendingWrites() const;
  // Grows whenever the writer has changed the files (a commit, a checkpoint),
  // so whoever copies them elsewhere knows when to.
  uint64_t fileChanges() const;

  // How long the frame thread has waited on the writer: every call that
  // shares its lock (a write, a checkpoint request, the log poll).
  struct FrameWaits {
    uint64_t calls = 0;
    uint64_t over1ms = 0;
    double worstMicros = 0;
  };
  const FrameWaits& frameWaits() const { return waits_; }

  // The default file: prefs.db in the user's data folder (SDL_GetPrefPath), or
  // "" when there is none.
  static std::string DefaultPath();

 private:
  enum class Fault { kNone, kTransient, kUnreadable };
  // Times one frame-thread call that takes the lock.
  class Waiting {
   public:
    explicit Waiting(FrameWaits& waits);
    ~Waiting();

   private:
    FrameWaits& waits_;
    std::chrono::steady_clock::time_point start_;
  };
  FrameWaits waits_;
  struct Op {
    bool erase = false;
    std::string key;
    Value value;
  };

  // Opening (main thread, in the constructor).
  void Open();
  bool Lock();
  void Unlock();
  // The writer's later tries to open a file that could not be opened yet.
  void OpenLate();
  Fault TryOpen(bool readOnly, std::map<std::string, Value>* loadInto, std::string& reason, bool* created = nullptr);
  Fault Setup(std::string& reason);
  Fault Validate(bool readOnly, bool& created, std::string& reason);
  Fault Load(std::map<std::string, Value>& into, std::string& reason);
  bool MoveAside(const std::string& reason);
  void Close();

  // The writer: a thread running Run(), or the frame calling WriteDue().
  void Run();
  void WriteDue();
  // Takes the queued writes and commits them; called and returns with lock held.
  void WriteBatch(std::unique_lock<std::mutex>& lock);
  void Finish();
  void Queue(Op op);
  // Gives the writes of the frame so far to the writer, as one batch.
  void HandOver();
  // report: a transient fault is said (once until writes go through again).
  Fault Commit(std::string& reason, bool report);
  void Recover(const std::string& reason);
  void CheckpointNow(int mode);
  Fault Exec(const char* sql, std::string& reason);
  Fault Classify(int code, std::string& reason) const;
  void Say(std::string line);  // from any thread, under the lock or not

  std::string path_;
  std::map<std::string, Value> entries_;  // main thread
  Opened opened_ = Opened::kMemory;
  std::string movedTo_;

  Writer writerKind_ = kDefaultWriter;
  bool writing_ = false;  // a file is open for writing: writes are queued
  // Only the writer touches these once it runs.
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, Value> pending_;  // merged writes not yet committed
  bool pendingErase_ = false;
  std::map<std::string, Value> mirror_;  // everything the file should hold
  bool reportedWriteFault_ = false;
  bool openLater_ = false;  // the file is still to be opened for writing
  mutable int lastCode_ = 0;  // the SQLite code of the last fault classified
#ifndef __EMSCRIPTEN__
  int lockFile_ = -1;  // the lock beside the file, held while the store is open
#endif
  int walFrames_ = 0;

  // Shared between the threads, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::vector<Op> queue_;
  std::vector<Op> frameOps_;  // main thread: this frame's writes, not yet handed over
  std::vector<std::string> lines_;
  uint64_t made_ = 0;
  uint64_t committed_ = 0;
  uint64_t tried_ = 0;
  size_t pendingCount_ = 0;
  uint64_t fileChanges_ = 0;
  std::chrono::steady_clock::time_point lastTry_;
  bool checkpointWanted_ = false;
  bool stopping_ = false;
  std::FILE* trace_ = nullptr;
  std::thread writer_;
};

// The game's spelling of the store: the store of the run, which whoever runs
// the game sets first (Use). Reading or writing before one is set is a fault
// of the program: an assertion (a build without assertions says so once and
// keeps the run's preferences in memory).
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
  // The store set now, if any.
  static PreferenceStore* Current();
};

}  // namespace gb
