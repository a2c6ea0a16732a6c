// Cold start: from exec to the end of the first drawn frame, the game
// (headless with every frame drawn, on a store of its own, fresh each time)
// at the menu and at the heaviest level, against a bare SDL program that
// brings SDL up and presents one frame. Each says when its frame is out.
// The median of 20 starts each.
//
//   start_bench GRIDBLAST BARE [STARTS]

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from spawn to the end of the first drawn frame, which the program
// says on its error output ("first frame drawn"); what it does after (its
// teardown, the store's last commit) is not timed. Negative when it failed.
double TimeRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  std::string said;
  char buffer[4096];
  ssize_t got = 0;
  while (spawned && (got = read(out[0], buffer, sizeof buffer)) > 0) {
    said.append(buffer, static_cast<size_t>(got));
    if (seconds < 0 && said.find("first frame drawn\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  close(out[0]);
  if (!spawned) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds;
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
  // A store of its own: two benchmarks at once (two build trees tested together) do not share one.
  const std::string store =
      (std::filesystem::temp_directory_path() / ("gridblast_start_bench_" + std::to_string(getpid()) + ".db")).string();
  std::vector<double> menu, level, bare;
  auto fresh = [&] {
    for (const char* end : {"", "-wal", "-shm", ".lock"}) std::filesystem::remove(store + end);
  };
  for (int i = 0; i < starts; ++i) {
    fresh();
    const double m = TimeRun({argv[1], "--headless", "--draw", "--prefs", store, "--seconds", "0.016"});
    fresh();
    const double l = TimeRun({argv[1], "--headless", "--draw", "--prefs", store, "--scene", "Season3.2.11", "--seconds", "0.016"});
    const double b = TimeRun({argv[2]});
    if (m < 0 || l < 0 || b < 0) {
      std::fprintf(stderr, "start_bench: a start failed\n");
      return 1;
    }
    menu.push_back(m);
    level.push_back(l);
    bare.push_back(b);
  }
  fresh();
  const double m = Median(menu), l = Median(level), b = Median(bare);
  std::printf("start to the first drawn frame (median of %d): bare SDL %.1f ms; the menu %.1f ms (%.2f), the heaviest level %.1f ms "
              "(%.2f); goal 2.0 or less\n",
              starts, b * 1000, m * 1000, b > 0 ? m / b : 0.0, l * 1000, b > 0 ? l / b : 0.0);
  return 0;
}
