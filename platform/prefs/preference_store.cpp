#include "platform/prefs/preference_store.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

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

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { Open(); }

PreferenceStore::~PreferenceStore() {
  if (!db_) return;
  Flush();
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  Close();
}

std::string PreferenceStore::DefaultPath() {
  char* dir = SDL_GetPrefPath("Gridblast", "Gridblast");
  if (!dir) return {};
  std::string path = std::string(dir) + "prefs.db";
  SDL_free(dir);
  return path;
}

// ---- Opening -------------------------------------------------------------------------

PreferenceStore::Fault PreferenceStore::Classify(int code, std::string& reason) const {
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
  std::string reason;
  Fault fault = TryOpen(reason);
  if (fault == Fault::kNone) return;
  Close();
  if (fault == Fault::kTransient) {
    Debug::Log("Preferences: cannot open " + path_ + " (" + reason + "); this run keeps its changes in memory");
    opened_ = Opened::kMemory;
    return;
  }
  if (!MoveAside(reason)) {
    opened_ = Opened::kMemory;
    return;
  }
  entries_.clear();
  fault = TryOpen(reason);
  if (fault == Fault::kNone) {
    opened_ = Opened::kRecovered;
    return;
  }
  Close();
  Debug::Log("Preferences: cannot start a fresh store at " + path_ + " (" + reason + "); this run keeps its changes in memory");
  opened_ = Opened::kMemory;
}

PreferenceStore::Fault PreferenceStore::TryOpen(std::string& reason) {
  const int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return Classify(db_ ? sqlite3_extended_errcode(db_) : code, reason);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 20);
  // Every check reads; only a file that passed them all is written to (even
  // switching to the write-ahead log rewrites the header), so a file that is
  // not a readable store is moved aside exactly as the player had it.
  if (Fault f = Validate(reason); f != Fault::kNone) return f;
  if (Fault f = Load(reason); f != Fault::kNone) return f;
  if (Fault f = Setup(reason); f != Fault::kNone) return f;
  const int prepared = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (prepared != SQLITE_OK) return Classify(prepared, reason);
  return Fault::kNone;
}

PreferenceStore::Fault PreferenceStore::Setup(std::string& reason) {
  std::string mode;
  int code = SQLITE_OK;
  if (!QueryOne(db_, "PRAGMA journal_mode = WAL", &mode, nullptr, code)) return Classify(code, reason);
  if (Fault f = Exec("PRAGMA synchronous = NORMAL", reason); f != Fault::kNone) return f;
  // Checkpoints stall for milliseconds: the game runs them between scenes.
  return Exec("PRAGMA wal_autocheckpoint = 0", reason);
}

PreferenceStore::Fault PreferenceStore::Validate(std::string& reason) {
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
    if (Fault f = Exec(kCreateSchema, reason); f != Fault::kNone) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return f;
    }
    opened_ = Opened::kCreated;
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
  opened_ = Opened::kFile;
  return Fault::kNone;
}

PreferenceStore::Fault PreferenceStore::Load(std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue FROM prefs", -1, &stmt, nullptr);
  if (code != SQLITE_OK) return Classify(code, reason);
  std::map<std::string, Value> loaded;
  Fault fault = Fault::kNone;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(stmt, 0);
    const int type = sqlite3_column_int(stmt, 1);
    Value value;
    bool good = key != nullptr;
    if (good && type == kTypeInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
      const int64_t wide = sqlite3_column_int64(stmt, 2);
      good = wide >= INT32_MIN && wide <= INT32_MAX;
      value.type = Value::Type::kInt;
      value.intValue = static_cast<int32_t>(wide);
    } else if (good && type == kTypeFloat && sqlite3_column_type(stmt, 3) == SQLITE_FLOAT) {
      const double d = sqlite3_column_double(stmt, 3);
      good = !std::isnan(d);
      value.type = Value::Type::kFloat;
      value.floatValue = static_cast<float>(d);
    } else {
      good = false;
    }
    if (!good) {
      reason = key ? "the value under \"" + std::string(reinterpret_cast<const char*>(key)) + "\" is malformed"
                   : "a key is missing";
      fault = Fault::kUnreadable;
      break;
    }
    loaded[reinterpret_cast<const char*>(key)] = value;
  }
  sqlite3_finalize(stmt);
  if (fault != Fault::kNone) return fault;
  if (code != SQLITE_DONE) return Classify(code, reason);
  for (auto& [key, value] : loaded) entries_[key] = value;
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
    Debug::Log("Preferences: " + path_ + " is not a readable store (" + reason + ") and could not be moved aside (" +
               ec.message() + "); it is left untouched and this run keeps its changes in memory");
    return false;
  }
  movedTo_ = target;
  Debug::Log("Preferences: " + path_ + " is not a readable store (" + reason + "); moved it to " + target +
             " and started a fresh store");
  return true;
}

void PreferenceStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// ---- Reading and writing -----------------------------------------------------------------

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
  Write(key, v);
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
  if (std::isnan(value)) {
    Debug::Log("Preferences: refused to store a float that is not a number under \"" + key + "\"");
    return false;
  }
  Value v;
  v.type = Value::Type::kFloat;
  v.floatValue = value;
  Write(key, v);
  return true;
}

void PreferenceStore::DeleteAll() {
  entries_.clear();
  pending_.clear();
  if (path_.empty()) return;
  pendingErase_ = true;
  Flush();
}

void PreferenceStore::Write(const std::string& key, const Value& value) {
  entries_[key] = value;
  if (path_.empty()) return;  // a memory store has nothing to keep in step
  pending_[key] = value;
  Flush();
}

void PreferenceStore::Flush() {
  if (!db_ || (pending_.empty() && !pendingErase_)) return;
  std::string reason;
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
    if (reportedWriteFault_) Debug::Log("Preferences: writes reach " + path_ + " again");
    reportedWriteFault_ = false;
    return;
  }
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (fault == Fault::kTransient) {
    if (!reportedWriteFault_) {
      Debug::Log("Preferences: cannot write to " + path_ + " (" + reason +
                 "); the changes stay in memory and go out with the next write that succeeds");
    }
    reportedWriteFault_ = true;
    return;
  }
  // The file went bad under the game. Memory holds everything: move the file
  // aside and write it all to a fresh store (once; a fresh store that fails
  // the same way leaves the run in memory).
  Close();
  if (recovering_) return;
  if (!MoveAside(reason)) return;
  std::string problem;
  if (TryOpen(problem) != Fault::kNone) {
    Close();
    Debug::Log("Preferences: cannot start a fresh store at " + path_ + " (" + problem + "); this run keeps its changes in memory");
    return;
  }
  pending_ = entries_;
  pendingErase_ = false;
  recovering_ = true;
  Flush();
  recovering_ = false;
}

void PreferenceStore::Checkpoint() {
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// ---- PlayerPrefs -------------------------------------------------------------------------

namespace {

PreferenceStore* gStore = nullptr;

}  // namespace

void PlayerPrefs::Use(PreferenceStore* store) { gStore = store; }

PreferenceStore& PlayerPrefs::store() {
  static PreferenceStore memory;
  return gStore ? *gStore : memory;
}

bool PlayerPrefs::HasKey(const std::string& key) { return store().HasKey(key); }
int PlayerPrefs::GetInt(const std::string& key) { return store().GetInt(key); }
float PlayerPrefs::GetFloat(const std::string& key) { return store().GetFloat(key); }
void PlayerPrefs::SetInt(const std::string& key, int value) { store().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }

}  // namespace gb
