#pragma once
// A small disk for the store's tests: while it lives, SQLite's files (the
// store, its log) go through a file system of its own over the real one,
// whose files together may hold no more than its capacity; a write past it
// fails as a full disk does. The capacity can change at any time, as a
// player freeing space would change it.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct sqlite3_vfs;

namespace gb::testing {

class SmallDisk {
 public:
  // Becomes SQLite's default file system (only one at a time).
  explicit SmallDisk(int64_t capacityBytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  void SetCapacity(int64_t bytes);
  // Bytes the files on it hold now.
  int64_t used() const;
  // Writes refused for lack of room so far.
  int refusals() const;

  // The one that is live (for its file system's calls).
  static SmallDisk* live();
  // A file of path now holds bytes; false (and nothing changes) when the disk
  // has no room for it.
  bool Resize(const std::string& path, int64_t bytes);
  // A file of path holds bytes already, room or none.
  void Know(const std::string& path, int64_t bytes);
  void Forget(const std::string& path);
  int64_t SizeOf(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  int64_t capacity_;
  std::map<std::string, int64_t> sizes_;
  int refusals_ = 0;
  sqlite3_vfs* vfs_;
};

}  // namespace gb::testing
