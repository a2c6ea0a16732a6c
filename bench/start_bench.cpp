// Cold start: from exec to the end of the first frame of the first scene,
// the game (headless, on a store of its own) against a bare SDL program
// that brings SDL up and presents one frame. The median of 20 starts each.
//
//   start_bench GRIDBLAST BARE [STARTS]

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from spawn to exit; negative when it failed.
double TimeRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: start_bench GRIDBLAST BARE [STARTS]\n");
    return 2;
  }
  const int starts = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
  const std::string store = (std::filesystem::temp_directory_path() / "gridblast_start_bench.db").string();
  std::vector<double> game, bare;
  for (int i = 0; i < starts; ++i) {
    std::filesystem::remove(store);
    const double g = TimeRun({argv[1], "--headless", "--prefs", store, "--seconds", "0.016"});
    const double b = TimeRun({argv[2]});
    if (g < 0 || b < 0) {
      std::fprintf(stderr, "start_bench: a start failed\n");
      return 1;
    }
    game.push_back(g);
    bare.push_back(b);
  }
  std::filesystem::remove(store);
  const double g = Median(game), b = Median(bare);
  std::printf("start: game %.1f ms, bare SDL %.1f ms (median of %d); ours / bare = %.2f (goal 3.0, then 1.5, or less)\n",
              g * 1000, b * 1000, starts, b > 0 ? g / b : 0.0);
  return 0;
}
