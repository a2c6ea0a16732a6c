/*
 * Registers itself as SQLite's default file system and passes the calls on to the previous
 * default, keeping a table of file sizes on the way. Open records a named file's present size,
 * Write asks Resize for room before any byte reaches the real file, and Truncate and Delete give
 * room back. Closing a file leaves its entry, since its bytes still take up the disk. SQLite's
 * callbacks are plain functions, so they find the table through gLive and the real file system
 * through gReal, both set by the constructor; the table itself is guarded by a mutex.
 */
#include "tests/platform/prefs/small_disk.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace gb::testing {
namespace {

SmallDisk* gLive = nullptr;
sqlite3_vfs* gReal = nullptr;

// One open file: ours in front, the real file system's right behind it.
struct File {
  // Must stay the first member: SQLite passes sqlite3_file pointers, and the casts back to File
  // rely on the same address.
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path;  // null for a file without a name (a temporary one)
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// SQLite owns the memory of a File and runs no destructor on it, so the path is deleted by hand
// here.
int Close(sqlite3_file* f) {
  File* file = reinterpret_cast<File*>(f);
  const int code = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  delete file->path;
  return code;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  File* file = reinterpret_cast<File*>(f);
  if (file->path && gLive) {
    // Only a write past the end grows the file: with 8192 bytes held, 4096 at offset 0 keep 8192,
    // while 4096 at offset 8192 ask for 12288.
    const int64_t size = std::max(gLive->SizeOf(*file->path), static_cast<int64_t>(offset) + amount);
    if (!gLive->Resize(*file->path, size)) return SQLITE_FULL;
  }
  return file->real->pMethods->xWrite(file->real, data, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  File* file = reinterpret_cast<File*>(f);
  const int code = file->real->pMethods->xTruncate(file->real, size);
  // Booked after the real truncate, so a failed one frees no room; Resize grants a smaller size
  // even on a full disk.
  if (code == SQLITE_OK && file->path && gLive) gLive->Resize(*file->path, size);
  return code;
}

int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped reads: every page goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // OK with a null pointer tells SQLite that the page is not mapped, not that the call failed, and
  // it falls back to xRead.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// The entries are positional, in the order of sqlite3_io_methods. Version 3 covers Fetch and
// Unfetch as well as the shared-memory calls of version 2, which write-ahead logging normally
// needs.
const sqlite3_io_methods kMethods = {3,        Close,       Read,      Write,    Truncate,          Sync,
                                     FileSize, Lock,        Unlock,    CheckReservedLock, FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,       Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // Left null until the open has succeeded: SQLite calls xClose only on a file whose pMethods is
  // set.
  file->base.pMethods = nullptr;
  // The real file's object starts right behind ours, in the extra bytes that szOsFile asks for.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->path = nullptr;
  const int code = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  if (code != SQLITE_OK) return code;
  if (name) {
    file->path = new std::string(name);
    sqlite3_int64 size = 0;
    // A file already on disk holds its room, whether or not it would fit now.
    if (file->real->pMethods->xFileSize(file->real, &size) == SQLITE_OK && gLive) gLive->Know(*file->path, size);
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  const int code = gReal->xDelete(gReal, name, syncDir);
  // Room comes back only once the real file is gone.
  if (code == SQLITE_OK && gLive) gLive->Forget(name);
  return code;
}

// The real file system is handed its own sqlite3_vfs, not ours, as it may keep private data there.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) { return gReal->xFullPathname(gReal, name, size, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int size, char* out) { gReal->xDlError(gReal, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return gReal->xDlSym(gReal, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { gReal->xDlClose(gReal, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gReal->xRandomness(gReal, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return gReal->xSleep(gReal, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, size, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

}  // namespace

SmallDisk::SmallDisk(int64_t capacityBytes) : capacity_(capacityBytes), vfs_(new sqlite3_vfs{}) {
  // Looked up before registering; afterwards the default would be this one, and each forwarded
  // call would call itself.
  gReal = sqlite3_vfs_find(nullptr);
  *vfs_ = {};
  // SQLite looks at xCurrentTimeInt64 only from version 2 on.
  vfs_->iVersion = 2;
  vfs_->szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
  vfs_->mxPathname = gReal->mxPathname;
  vfs_->zName = "gridblast-small-disk";
  vfs_->xOpen = Open;
  vfs_->xDelete = Delete;
  vfs_->xAccess = Access;
  vfs_->xFullPathname = FullPathname;
  vfs_->xDlOpen = DlOpen;
  vfs_->xDlError = DlError;
  vfs_->xDlSym = DlSym;
  vfs_->xDlClose = DlClose;
  vfs_->xRandomness = Randomness;
  vfs_->xSleep = Sleep;
  vfs_->xCurrentTime = CurrentTime;
  vfs_->xGetLastError = GetLastError;
  vfs_->xCurrentTimeInt64 = CurrentTimeInt64;
  gLive = this;
  // The 1 makes it the default, so stores opened by plain path land here. It comes last, when the
  // table and gLive are ready for calls.
  sqlite3_vfs_register(vfs_, 1);
}

// Connections opened through this disk must be closed first, since they keep a pointer to vfs_.
SmallDisk::~SmallDisk() {
  sqlite3_vfs_unregister(vfs_);
  gLive = nullptr;
  delete vfs_;
}

SmallDisk* SmallDisk::live() { return gLive; }

// Lowering it below what is held cuts no file; it only refuses further growth.
void SmallDisk::SetCapacity(int64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  capacity_ = bytes;
}

// A file counts from its first opening through this file system, so a new disk reports 0 even
// beside existing stores.
int64_t SmallDisk::used() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t total = 0;
  for (const auto& [path, size] : sizes_) total += size;
  return total;
}

int SmallDisk::refusals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refusals_;
}

// Refuses growth only. With capacity 100 and 70 in other files, a file of 20 may grow to 30 but
// not to 31; the same size or less passes even when the disk is overfull.
bool SmallDisk::Resize(const std::string& path, int64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t others = 0;
  for (const auto& [p, size] : sizes_) others += p == path ? 0 : size;
  // The count check keeps operator[] from adding an entry of 0 for a file that is then refused.
  const int64_t before = sizes_.count(path) ? sizes_[path] : 0;
  if (bytes > before && others + bytes > capacity_) {
    ++refusals_;
    return false;
  }
  sizes_[path] = bytes;
  return true;
}

// Skips the capacity check, so the total may exceed the capacity from here on.
void SmallDisk::Know(const std::string& path, int64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  sizes_[path] = bytes;
}

void SmallDisk::Forget(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  sizes_.erase(path);
}

// An unknown path counts as 0 bytes, so a new file's first write asks for its whole length.
int64_t SmallDisk::SizeOf(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sizes_.find(path);
  return it == sizes_.end() ? 0 : it->second;
}

}  // namespace gb::testing
