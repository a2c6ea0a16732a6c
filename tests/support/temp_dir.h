/*
 * Ties a uniquely named folder to the life of one object, and reads and writes whole files as
 * bytes.
 */
#pragma once
// A fresh folder for one test, removed afterwards.

#include <filesystem>
#include <string>

namespace gb::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  // A copy would delete the same folder too.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Only joins the path; no file is made.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace gb::testing
