/*
 * Makes and removes a test's folder under the system's temporary path, and moves whole files in
 * and out as unchanged bytes.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace gb::testing {

TempDir::TempDir() {
  std::random_device device;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("gridblast-test-" + std::to_string(getpid()) + "-" + std::to_string(device()));
    // False means the name is taken, so another random number is tried; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // With ec a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace gb::testing
