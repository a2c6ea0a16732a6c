// A fixed-budget fuzz run of one reader, built with the tests (the same
// compiler, sanitizers and libraries) for the test suite; libFuzzer's
// coverage-guided runs (cmake --preset fuzz, scripts/fuzz) are the long ones.
//
//   NAME_mutate CORPUS RUNS [SEED]
//
// Feeds every input kept in CORPUS, then RUNS inputs made from them by a
// seeded mutator (bit flips, bytes of meaning to a parser, inserts, cuts,
// copies, splices of two inputs). The same seed gives the same inputs. Should
// an input crash the reader, it is written to CORPUS-crash-SEED-N before the
// sanitizer ends the run. Prints "fuzz: NAME, RUNS runs from CORPUS, no
// fault" and exits 0 when none did.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// With the address sanitizer, its death callback keeps the failing input.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define GRIDBLAST_HAS_SANITIZER_HOOKS 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr size_t kMaxLength = 65536;

struct Rng {
  uint64_t state;
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
};

// Bytes that mean something to the readers: JSON, scripts, SQLite headers.
constexpr char kMeaningful[] = "{}[]\":,.-+0123456789eE \n\t#/\\\x00\x01\x7f\xff";

std::string Mutate(const std::vector<std::string>& corpus, Rng& rng) {
  std::string input = corpus.empty() ? std::string() : corpus[rng.Below(corpus.size())];
  const int steps = 1 + static_cast<int>(rng.Below(4));
  for (int i = 0; i < steps; ++i) {
    const size_t at = rng.Below(input.size() + 1);
    switch (rng.Below(7)) {
      case 0:
        if (!input.empty()) input[std::min(at, input.size() - 1)] ^= static_cast<char>(1u << rng.Below(8));
        break;
      case 1:
        if (!input.empty()) input[std::min(at, input.size() - 1)] = kMeaningful[rng.Below(sizeof kMeaningful - 1)];
        break;
      case 2:
        input.insert(at, 1 + rng.Below(8), kMeaningful[rng.Below(sizeof kMeaningful - 1)]);
        break;
      case 3:
        input.erase(at, rng.Below(64));
        break;
      case 4: {  // a piece of the input again, somewhere else
        const size_t from = rng.Below(input.size() + 1);
        const std::string piece = input.substr(from, rng.Below(128));
        input.insert(rng.Below(input.size() + 1), piece);
        break;
      }
      case 5: {  // the head of this input, the tail of another
        if (corpus.empty()) break;
        const std::string& other = corpus[rng.Below(corpus.size())];
        input = input.substr(0, at) + other.substr(rng.Below(other.size() + 1));
        break;
      }
      default:
        input.resize(at);
        break;
    }
    if (input.size() > kMaxLength) input.resize(kMaxLength);
  }
  return input;
}

std::string gCurrent;
std::string gCrashFile;

void SaveCurrent() {
  std::ofstream out(gCrashFile, std::ios::binary);
  out.write(gCurrent.data(), static_cast<std::streamsize>(gCurrent.size()));
  std::fprintf(stderr, "fuzz: the input that failed is in %s\n", gCrashFile.c_str());
}

void Run(const std::string& input) {
  gCurrent = input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s CORPUS RUNS [SEED]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpusDir = argv[1];
  const long runs = std::strtol(argv[2], nullptr, 10);
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::vector<std::string> corpus;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpusDir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() > kMaxLength) bytes.resize(kMaxLength);
    corpus.push_back(std::move(bytes));
  }
  // Beside the run (the test's folder), never among the kept inputs.
  gCrashFile = std::filesystem::path(argv[0]).filename().string() + "-crash-" + std::to_string(seed);
#ifdef GRIDBLAST_HAS_SANITIZER_HOOKS
  __sanitizer_set_death_callback(SaveCurrent);
#endif
  for (const std::string& input : corpus) Run(input);
  Rng rng{seed * 0x9E3779B97F4A7C15ull + 1};
  for (long i = 0; i < runs; ++i) Run(Mutate(corpus, rng));
  gCurrent.clear();
  std::printf("fuzz: %s, %ld runs from %s, no fault\n", std::filesystem::path(argv[0]).filename().c_str(), runs,
              corpusDir.string().c_str());
  return 0;
}
