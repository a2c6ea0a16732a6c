#include "platform/prefs/preference_store.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <sqlite3.h>

#include "platform/log/log.h"

namespace gb {
namespace {

constexpr int kApplicationId = 0x47424C53;  // "GBLS" in the file header
constexpr int kFormat = 1;                  // the file's user_version

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1195527251;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1195527251);

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, fvalue = excluded.fvalue";

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;

// The log is checkpointed once it holds this many pages (about 400 KB), so
// a damaged log can take little with it.
constexpr int kCheckpointFrames = 100;
// How soon the writer tries again after the disk refused a write.
constexpr auto kRetry = std::chrono::milliseconds(250);

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Runs a statement that yields one value in its first column.
bool QueryOne(sqlite3* db, const char* sql, std::string* text, int64_t* number, int& code) {
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (code != SQLITE_OK) return false;
  code = sqlite3_step(stmt);
  const bool row = code == SQLITE_ROW;
  if (row) {
    if (text) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (number) *number = sqlite3_column_int64(stmt, 0);
    code = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return row;
}

// The bytes of a file of at most 64 MB; false when there is none.
bool ReadSmallFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > (64u << 20)) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return static_cast<bool>(in) || in.eof();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A path as the path of a file: URI, with the characters a URI gives meaning escaped.
std::string UriPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

int CountFrames(void* self, sqlite3*, const char*, int frames) {
  *static_cast<int*>(self) = frames;
  return SQLITE_OK;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::string path, Writer writer) : path_(std::move(path)), writerKind_(writer) {
  if (!path_.empty() && !Lock()) {
    opened_ = Opened::kInUse;
    Say("Preferences: " + path_ + " is in use by another game");
    return;
  }
  Open();
  writing_ = db_ != nullptr || openLater_;
  if (writing_ && writerKind_ == Writer::kThread) writer_ = std::thread([this] { Run(); });
}

PreferenceStore::~PreferenceStore() {
  HandOver();
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
  } else if (writing_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      WriteBatch(lock);
    }
    Finish();
  }
  Close();
  Unlock();
  if (pendingCount_ > 0) {
    Say("Preferences: " + std::to_string(pendingCount_) + " change(s) could not be written to " + path_ +
        " before the game closed and are lost");
  }
  Poll();
}

bool PreferenceStore::Lock() {
#ifdef __EMSCRIPTEN__
  return true;  // a page's files belong to that page alone
#else
  // The lock lives on a file of its own: a lock on the store's file would be
  // let go whenever any handle of it closes, and SQLite opens and closes them.
  lockFile_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFile_ < 0) return true;  // a folder that takes no file: the store's own open says why
  if (flock(lockFile_, LOCK_EX | LOCK_NB) == 0) return true;
  const bool held = errno == EWOULDBLOCK;
  ::close(lockFile_);
  lockFile_ = -1;
  return !held;
#endif
}

void PreferenceStore::Unlock() {
#ifndef __EMSCRIPTEN__
  if (lockFile_ >= 0) ::close(lockFile_);
  lockFile_ = -1;
#endif
}

std::string PreferenceStore::DefaultPath() {
  char* dir = SDL_GetPrefPath("Gridblast", "Gridblast");
  if (!dir) return {};
  std::string path = std::string(dir) + "prefs.db";
  SDL_free(dir);
  return path;
}

PreferenceStore::Kind PreferenceStore::Probe(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Kind::kMissing;
  if (!std::filesystem::is_regular_file(path, ec)) return Kind::kForeign;
  if (std::filesystem::file_size(path, ec) == 0 && !ec) return Kind::kEmpty;
  // An SQLite file starts with its magic; ours carries our id at byte 68.
  std::ifstream in(path, std::ios::binary);
  unsigned char header[72] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() < static_cast<std::streamsize>(sizeof header)) return Kind::kForeign;
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return Kind::kForeign;
  const uint32_t id = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) | header[71];
  return id == static_cast<uint32_t>(kApplicationId) ? Kind::kStore : Kind::kForeign;
}

void PreferenceStore::Say(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
}

PreferenceStore::Waiting::Waiting(FrameWaits& waits) : waits_(waits), start_(std::chrono::steady_clock::now()) {}

PreferenceStore::Waiting::~Waiting() {
  const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
  ++waits_.calls;
  if (micros > 1000.0) ++waits_.over1ms;
  waits_.worstMicros = std::max(waits_.worstMicros, micros);
}

void PreferenceStore::Poll() {
  HandOver();
  if (writing_ && writerKind_ == Writer::kFrame) WriteDue();
  TakeLines();
}

void PreferenceStore::TakeLines() {
  const Waiting timed(waits_);
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(lines_);
  }
  for (const std::string& line : lines) Debug::Log(line);
}

// ---- Opening -------------------------------------------------------------------------

PreferenceStore::Fault PreferenceStore::Classify(int code, std::string& reason) const {
  lastCode_ = code;
  reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
      return Fault::kTransient;
    default:
      return Fault::kUnreadable;  // corrupt, not a database, unknown format, ...
  }
}

PreferenceStore::Fault PreferenceStore::Exec(const char* sql, std::string& reason) {
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Fault::kNone : Classify(sqlite3_extended_errcode(db_), reason);
}

void PreferenceStore::Open() {
  if (path_.empty()) return;
  // Opening a file with a log rebuilds the log's index; should the file turn
  // out unreadable, the index is put back as the player had it.
  std::string indexBefore;
  const bool hadIndex = ReadSmallFile(path_ + "-shm", indexBefore);
  std::string reason;
  bool created = false;
  Fault fault = TryOpen(false, &entries_, reason, &created);
  // A file or folder that may not be written stays so for the run; a full
  // disk or an I/O error may pass.
  const int cause = lastCode_ & 0xff;
  const bool readOnlyFile =
      fault == Fault::kTransient && (cause == SQLITE_READONLY || cause == SQLITE_PERM || cause == SQLITE_CANTOPEN);
  if (fault == Fault::kNone) {
    opened_ = created ? Opened::kCreated : Opened::kFile;
    mirror_ = entries_;
    return;
  }
  Close();
  if (fault == Fault::kTransient) {
    // A store that may be read but not written still shows the player's values.
    std::map<std::string, Value> loaded;
    std::string why;
    const bool readable = Exists(path_) && TryOpen(true, &loaded, why) == Fault::kNone;
    Close();
    if (readable) entries_ = std::move(loaded);
    if (readOnlyFile) {
      if (readable) {
        opened_ = Opened::kReadOnly;
        Say("Preferences: " + path_ + " cannot be written (" + reason + "); the game shows what it holds and saves nothing this run");
        return;
      }
      Say("Preferences: cannot open " + path_ + " (" + reason + "); this run keeps its changes in memory");
      opened_ = Opened::kMemory;
      return;
    }
    // A full disk or an I/O error may pass: the writer opens the file later.
    mirror_ = entries_;
    openLater_ = true;
    opened_ = Opened::kWaiting;
    Say("Preferences: cannot open " + path_ + " for writing yet (" + reason +
        "); the changes stay in memory and are written as soon as it opens");
    return;
  }
  if (!MoveAside(reason)) {
    opened_ = Opened::kMemory;
    return;
  }
  if (hadIndex) WriteWholeFile(movedTo() + "-shm", indexBefore);
  entries_.clear();
  fault = TryOpen(false, &entries_, reason);
  if (fault == Fault::kNone) {
    opened_ = Opened::kRecovered;
    mirror_ = entries_;
    return;
  }
  Close();
  Say("Preferences: cannot start a fresh store at " + path_ + " (" + reason + "); this run keeps its changes in memory");
  opened_ = Opened::kMemory;
}

PreferenceStore::Fault PreferenceStore::TryOpen(bool readOnly, std::map<std::string, Value>* loadInto,
                                                std::string& reason, bool* created) {
  int code = SQLITE_OK;
  if (readOnly) {
    // Read only, and should the log's index be out of reach, the file as it
    // stands (a game that closed cleanly left everything in it).
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
      Close();
      code = sqlite3_open_v2(("file:" + UriPath(path_) + mode).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (code == SQLITE_OK && sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) break;
      if (code == SQLITE_OK) code = sqlite3_extended_errcode(db_);
    }
  } else {
    code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  if (code != SQLITE_OK) return Classify(db_ ? sqlite3_extended_errcode(db_) : code, reason);
  if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file or its folder is read-only";
    lastCode_ = SQLITE_READONLY;
    return Fault::kTransient;
  }
  // Closing must not fold the log into a file that turns out to be damaged:
  // such a file, its log and its index are moved aside as the player had them.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 20);
  // Every check reads; only a file that passed them all is written to (even
  // switching to the write-ahead log rewrites the header).
  bool fresh = false;
  if (Fault f = Validate(readOnly, fresh, reason); f != Fault::kNone) return f;
  if (created) *created = fresh;
  std::map<std::string, Value> discard;
  if (Fault f = Load(loadInto ? *loadInto : discard, reason); f != Fault::kNone) return f;
  if (readOnly) return Fault::kNone;
  if (Fault f = Setup(reason); f != Fault::kNone) return f;
  const int prepared = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (prepared != SQLITE_OK) return Classify(prepared, reason);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_wal_hook(db_, CountFrames, &walFrames_);
  return Fault::kNone;
}

PreferenceStore::Fault PreferenceStore::Setup(std::string& reason) {
  std::string mode;
  int code = SQLITE_OK;
  if (!QueryOne(db_, "PRAGMA journal_mode = WAL", &mode, nullptr, code)) return Classify(code, reason);
  if (Fault f = Exec("PRAGMA synchronous = NORMAL", reason); f != Fault::kNone) return f;
  // The writer checkpoints when it sees fit, never inside a commit.
  return Exec("PRAGMA wal_autocheckpoint = 0", reason);
}

PreferenceStore::Fault PreferenceStore::Validate(bool readOnly, bool& created, std::string& reason) {
  int code = SQLITE_OK;
  std::string check;
  if (!QueryOne(db_, "PRAGMA quick_check", &check, nullptr, code)) return Classify(code, reason);
  if (check != "ok") {
    // The check reports on several lines; the log keeps one.
    std::string detail;
    size_t start = 0;
    while (start < check.size()) {
      size_t end = check.find('\n', start);
      if (end == std::string::npos) end = check.size();
      const std::string line = check.substr(start, end - start);
      if (!line.empty() && line.rfind("***", 0) != 0) detail += (detail.empty() ? "" : "; ") + line;
      start = end + 1;
    }
    if (detail.size() > 160) detail = detail.substr(0, 160) + "...";
    reason = "the file is damaged: " + detail;
    return Fault::kUnreadable;
  }
  int64_t applicationId = 0, format = 0, objects = 0;
  if (!QueryOne(db_, "PRAGMA application_id", nullptr, &applicationId, code)) return Classify(code, reason);
  if (!QueryOne(db_, "PRAGMA user_version", nullptr, &format, code)) return Classify(code, reason);
  if (!QueryOne(db_, "SELECT count(*) FROM sqlite_master", nullptr, &objects, code)) return Classify(code, reason);

  if (objects == 0 && applicationId == 0 && format == 0) {
    if (readOnly) {
      reason = "the file holds no store yet and cannot be written";
      return Fault::kTransient;
    }
    // A fresh file holds nothing to lose: made, and switched to the log
    // (Setup), without waiting for the disk; Setup then sets the store's
    // own care.
    if (Fault f = Exec("PRAGMA synchronous = OFF", reason); f != Fault::kNone) return f;
    if (Fault f = Exec(kCreateSchema, reason); f != Fault::kNone) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return f;
    }
    created = true;
    return Fault::kNone;
  }
  if (applicationId != kApplicationId) {
    reason = "not a Gridblast preference store";
    return Fault::kUnreadable;
  }
  if (format > kFormat || format < 1) {
    reason = "stored in format " + std::to_string(format) + ", this game reads format " + std::to_string(kFormat);
    return Fault::kUnreadable;
  }
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt, nullptr);
  if (code != SQLITE_OK) return Classify(code, reason);
  std::string columns;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    columns += (columns.empty() ? "" : ",") + std::string(name ? reinterpret_cast<const char*>(name) : "");
  }
  sqlite3_finalize(stmt);
  if (code != SQLITE_DONE) return Classify(code, reason);
  if (columns != "key,type,ivalue,fvalue") {
    reason = columns.empty() ? "it holds no prefs table" : "its prefs table has the columns " + columns;
    return Fault::kUnreadable;
  }
  return Fault::kNone;
}

namespace {

// A key as the game writes them: 1 to 200 bytes of printable text (UTF-8 is
// fine), no control characters, no NUL.
bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > 200) return false;
  for (const char c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return false;
  }
  return true;
}

// A key for a log line: its control bytes written as \xNN.
std::string Printable(const std::string& key) {
  std::string out;
  for (const char c : key.substr(0, 60)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return key.size() > 60 ? out + "..." : out;
}

}  // namespace

PreferenceStore::Fault PreferenceStore::Load(std::map<std::string, Value>& into, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue FROM prefs", -1, &stmt, nullptr);
  if (code != SQLITE_OK) return Classify(code, reason);
  std::map<std::string, Value> loaded;
  int skipped = 0;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    // The key with its length: a key with a NUL in it is not cut short into
    // another key.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    const std::string key = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
    const int type = sqlite3_column_int(stmt, 1);
    Value value;
    std::string fault;
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || !ValidKey(key)) {
      fault = "a row whose key \"" + Printable(key) + "\" is not a key";
    } else if (type == kTypeInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
      const int64_t wide = sqlite3_column_int64(stmt, 2);
      if (wide < INT32_MIN || wide > INT32_MAX) fault = "the whole number under \"" + key + "\" is beyond 32 bits";
      value.type = Value::Type::kInt;
      value.intValue = static_cast<int32_t>(wide);
    } else if (type == kTypeFloat && sqlite3_column_type(stmt, 3) == SQLITE_FLOAT) {
      const double d = sqlite3_column_double(stmt, 3);
      if (std::isnan(d)) fault = "the number under \"" + key + "\" is not a number";
      value.type = Value::Type::kFloat;
      value.floatValue = static_cast<float>(d);
    } else {
      fault = "the value under \"" + key + "\" is malformed";
    }
    if (!fault.empty()) {
      // Left in the file as it is: another version of the game may read it.
      if (++skipped <= 5) Say("Preferences: " + path_ + ": " + fault + "; the row is kept in the file and skipped");
      continue;
    }
    loaded[key] = value;
  }
  sqlite3_finalize(stmt);
  if (skipped > 5) Say("Preferences: " + path_ + ": " + std::to_string(skipped - 5) + " more rows kept in the file and skipped");
  if (code != SQLITE_DONE) return Classify(code, reason);
  for (auto& [key, value] : loaded) into[key] = value;
  return Fault::kNone;
}

bool PreferenceStore::MoveAside(const std::string& reason) {
  const std::string base = path_ + ".unreadable-" + Stamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n) {
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path_, target, ec);
  if (!ec) {
    // A fresh store beside an old log would replay that log: the log goes too.
    for (const char* suffix : {"-wal", "-shm"}) {
      if (!Exists(path_ + suffix)) continue;
      std::filesystem::rename(path_ + suffix, target + suffix, ec);
      if (ec) break;
    }
  }
  if (ec) {
    Say("Preferences: " + path_ + " is not a readable store (" + reason + ") and could not be moved aside (" +
        ec.message() + "); it is left untouched and this run keeps its changes in memory");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    movedTo_ = target;
  }
  Say("Preferences: " + path_ + " is not a readable store (" + reason + "); moved it to " + target +
      " and started a fresh store");
  return true;
}

void PreferenceStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// ---- Reading and writing (main thread) -------------------------------------------------------

bool PreferenceStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

int PreferenceStore::GetInt(const std::string& key) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Value::Type::kInt ? it->second.intValue : 0;
}

float PreferenceStore::GetFloat(const std::string& key) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Value::Type::kFloat ? it->second.floatValue : 0.0f;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  Value v;
  v.type = Value::Type::kInt;
  v.intValue = value;
  entries_[key] = v;
  Queue({false, key, v});
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
  if (std::isnan(value)) {
    Say("Preferences: refused to store a float that is not a number under \"" + key + "\"");
    TakeLines();  // said at once; nothing is written on the way
    return false;
  }
  Value v;
  v.type = Value::Type::kFloat;
  v.floatValue = value;
  entries_[key] = v;
  Queue({false, key, v});
  return true;
}

void PreferenceStore::DeleteAll() {
  entries_.clear();
  Queue({true, {}, {}});
}

void PreferenceStore::Queue(Op op) {
  if (!writing_) return;  // memory and read-only stores keep nothing
  const Waiting timed(waits_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (trace_) {
      if (op.erase) {
        std::fprintf(trace_, "e\n");
      } else if (op.value.type == Value::Type::kInt) {
        std::fprintf(trace_, "w i %d %s\n", op.value.intValue, op.key.c_str());
      } else {
        std::fprintf(trace_, "w f %.9g %s\n", static_cast<double>(op.value.floatValue), op.key.c_str());
      }
      std::fflush(trace_);
    }
  }
  // The frame's writes wait together and go to the writer as one batch when
  // the frame ends (Poll), so they commit in one transaction: a purchase's
  // coins never land without the character they paid for.
  frameOps_.push_back(std::move(op));
}

void PreferenceStore::HandOver() {
  if (frameOps_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    made_ += frameOps_.size();
    for (Op& op : frameOps_) queue_.push_back(std::move(op));
  }
  frameOps_.clear();
  wake_.notify_one();
}

void PreferenceStore::TraceTo(std::FILE* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_ = out;
}

void PreferenceStore::Checkpoint() {
  if (!writing_) return;
  HandOver();
  const Waiting timed(waits_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    checkpointWanted_ = true;
  }
  wake_.notify_one();
}

void PreferenceStore::WaitForWrites() {
  HandOver();
  if (writer_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = made_;
    settled_.wait(lock, [&] { return tried_ >= target; });
  } else if (writing_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (tried_ < made_) WriteBatch(lock);
  }
  Poll();
}

uint64_t PreferenceStore::writesMade() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return made_ + frameOps_.size();
}

uint64_t PreferenceStore::committedWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return committed_;
}

size_t PreferenceStore::pendingWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pendingCount_;
}

uint64_t PreferenceStore::fileChanges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileChanges_;
}

// ---- The writer (its thread, or the frame) -----------------------------------------------------

void PreferenceStore::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty() && !checkpointWanted_ && !stopping_) {
      if (pendingCount_ > 0) {
        wake_.wait_for(lock, kRetry);  // the disk may take them now
      } else {
        wake_.wait(lock);
      }
    }
    const bool stop = stopping_;
    WriteBatch(lock);
    if (stop && queue_.empty()) break;
  }
  lock.unlock();
  Finish();
}

void PreferenceStore::WriteDue() {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool retry = pendingCount_ > 0 && std::chrono::steady_clock::now() - lastTry_ >= kRetry;
  if (queue_.empty() && !checkpointWanted_ && !retry) return;
  WriteBatch(lock);
}

void PreferenceStore::WriteBatch(std::unique_lock<std::mutex>& lock) {
  std::vector<Op> ops;
  ops.swap(queue_);
  const uint64_t upTo = made_;
  const bool checkpoint = std::exchange(checkpointWanted_, false);
  lock.unlock();

  for (Op& op : ops) {
    if (op.erase) {
      pending_.clear();
      pendingErase_ = true;
      mirror_.clear();
    } else {
      pending_[op.key] = op.value;
      mirror_[op.key] = op.value;
    }
  }
  bool written = true;
  bool changed = false;
  const bool waiting = !pending_.empty() || pendingErase_;
  if (waiting && openLater_) OpenLate();
  if (waiting && !db_ && openLater_) written = false;  // still no file to write to
  if (db_ && waiting) {
    std::string reason;
    Fault fault = Commit(reason, /*report=*/false);
    if (fault == Fault::kTransient) {
      // A full disk: a checkpoint lets the log give its space back (and the
      // file take the log's pages), then the writes fit again.
      CheckpointNow(SQLITE_CHECKPOINT_TRUNCATE);
      fault = Commit(reason, /*report=*/true);
    }
    written = fault == Fault::kNone;
    if (fault == Fault::kUnreadable) Recover(reason);
    if (db_ && pending_.empty() && !pendingErase_) written = true;
    changed = written;
  }
  if (db_ && written && (checkpoint || walFrames_ > kCheckpointFrames)) {
    CheckpointNow(SQLITE_CHECKPOINT_PASSIVE);
    changed = true;
  }

  lock.lock();
  lastTry_ = std::chrono::steady_clock::now();
  tried_ = upTo;
  if (changed) ++fileChanges_;
  if (written && committed_ != upTo) {
    committed_ = upTo;
    if (trace_) {
      std::fprintf(trace_, "a %llu\n", static_cast<unsigned long long>(committed_));
      std::fflush(trace_);
    }
  }
  pendingCount_ = pending_.size() + (pendingErase_ ? 1 : 0);
  settled_.notify_all();
}

void PreferenceStore::Finish() {
  // Closing: what the log holds goes into the file, and the log is emptied.
  if (db_ && pending_.empty() && !pendingErase_) CheckpointNow(SQLITE_CHECKPOINT_TRUNCATE);
}

void PreferenceStore::OpenLate() {
  std::string reason;
  std::map<std::string, Value> onFile;
  const Fault fault = TryOpen(false, &onFile, reason);
  if (fault == Fault::kNone) {
    openLater_ = false;
    Say("Preferences: " + path_ + " opens again; the changes that waited are written to it");
    return;
  }
  Close();
  if (fault == Fault::kUnreadable) {
    // It turned out not to be a store: aside with it, and a fresh one.
    openLater_ = false;
    Recover(reason);
  }
}

PreferenceStore::Fault PreferenceStore::Commit(std::string& reason, bool report) {
  Fault fault = Exec("BEGIN IMMEDIATE", reason);
  if (fault == Fault::kNone && pendingErase_) fault = Exec("DELETE FROM prefs", reason);
  for (const auto& [key, value] : pending_) {
    if (fault != Fault::kNone) break;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value.type == Value::Type::kInt) {
      sqlite3_bind_int(upsert_, 2, kTypeInt);
      sqlite3_bind_int(upsert_, 3, value.intValue);
      sqlite3_bind_null(upsert_, 4);
    } else {
      sqlite3_bind_int(upsert_, 2, kTypeFloat);
      sqlite3_bind_null(upsert_, 3);
      sqlite3_bind_double(upsert_, 4, value.floatValue);
    }
    const int code = sqlite3_step(upsert_);
    if (code != SQLITE_DONE) fault = Classify(sqlite3_extended_errcode(db_), reason);
    sqlite3_reset(upsert_);
  }
  if (fault == Fault::kNone) fault = Exec("COMMIT", reason);
  if (fault == Fault::kNone) {
    pending_.clear();
    pendingErase_ = false;
    if (reportedWriteFault_) Say("Preferences: writes reach " + path_ + " again");
    reportedWriteFault_ = false;
    return Fault::kNone;
  }
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (fault == Fault::kTransient && report && !reportedWriteFault_) {
    Say("Preferences: cannot write to " + path_ + " (" + reason +
        "); the changes stay in memory and are written as soon as the disk takes them");
    reportedWriteFault_ = true;
  }
  return fault;
}

void PreferenceStore::Recover(const std::string& reason) {
  // The file went bad under the game. The writer knows everything the file
  // should hold: move the file aside and write it all to a fresh store, once;
  // a fresh store that fails the same way leaves the run in memory.
  Close();
  if (!MoveAside(reason)) return;
  std::string problem;
  if (TryOpen(false, nullptr, problem) != Fault::kNone) {
    Close();
    Say("Preferences: cannot start a fresh store at " + path_ + " (" + problem + "); this run keeps its changes in memory");
    return;
  }
  pending_ = mirror_;
  pendingErase_ = false;
  if (Commit(problem, /*report=*/true) != Fault::kNone) Close();
}

void PreferenceStore::CheckpointNow(int mode) {
  int log = 0, done = 0;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &log, &done) == SQLITE_OK && done >= log) walFrames_ = 0;
}

// ---- PlayerPrefs -------------------------------------------------------------------------

namespace {

PreferenceStore* gStore = nullptr;

}  // namespace

void PlayerPrefs::Use(PreferenceStore* store) { gStore = store; }

PreferenceStore& PlayerPrefs::store() {
  assert(gStore && "PlayerPrefs: no store is set (PlayerPrefs::Use)");
  if (gStore) return *gStore;
  static PreferenceStore memory;
  static bool said = false;
  if (!said) {
    said = true;
    Debug::Log("PlayerPrefs: no store is set; this run keeps its preferences in memory");
  }
  return memory;
}

PreferenceStore* PlayerPrefs::Current() { return gStore; }

bool PlayerPrefs::HasKey(const std::string& key) { return store().HasKey(key); }
int PlayerPrefs::GetInt(const std::string& key) { return store().GetInt(key); }
float PlayerPrefs::GetFloat(const std::string& key) { return store().GetFloat(key); }
void PlayerPrefs::SetInt(const std::string& key, int value) { store().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }

}  // namespace gb
