// Crash trials of the game itself: the game runs headless with a script that
// makes it save again and again (the volume slider dragged every frame, ...),
// is killed with SIGKILL at a random moment, and then its store must hold,
// in order, every write it had committed (and perhaps some more that landed):
//
//   gridblast_crash_trials GAME [--trials N] [--seed S] [--prefs FILE]
//
// The game reports its writes and commits on stdout when GRIDBLAST_PREFS_TRACE
// is 1. Prints "crash trials: N, acknowledged writes: A, losses: L" and exits
// non-zero when anything acknowledged was lost. POSIX only (fork, exec, kill).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace {

using State = std::map<std::string, gb::PreferenceStore::Value>;

struct Op {
  bool erase = false;
  std::string key;
  gb::PreferenceStore::Value value;
};

struct Run {
  std::vector<Op> ops;   // every write the game made, in order
  uint64_t acknowledged = 0;
};

void Apply(const Op& op, State& state) {
  if (op.erase) {
    state.clear();
  } else {
    state[op.key] = op.value;
  }
}

size_t Differences(const State& a, const State& b) {
  size_t differences = 0;
  for (const auto& [key, value] : a) {
    const auto it = b.find(key);
    if (it == b.end() || !(it->second == value)) ++differences;
  }
  for (const auto& [key, value] : b) differences += a.count(key) == 0;
  return differences;
}

void Parse(const std::string& line, Run& run) {
  std::istringstream in(line);
  std::string tag;
  in >> tag;
  if (tag == "e") {
    run.ops.push_back({true, {}, {}});
  } else if (tag == "w") {
    std::string type;
    Op op;
    in >> type;
    if (type == "i") {
      op.value.type = gb::PreferenceStore::Value::Type::kInt;
      in >> op.value.intValue;
    } else {
      op.value.type = gb::PreferenceStore::Value::Type::kFloat;
      in >> op.value.floatValue;
    }
    in >> std::ws;
    std::getline(in, op.key);
    run.ops.push_back(op);
  } else if (tag == "a") {
    in >> run.acknowledged;
  }
}

// Runs the game and kills it `millis` ms after its first commit.
Run RunAndKill(const std::vector<std::string>& args, int millis) {
  int out[2];
  Run run;
  if (pipe(out) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    setenv("GRIDBLAST_PREFS_TRACE", "1", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string pending;
  auto drain = [&] {
    char buffer[8192];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
      pending.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        Parse(pending.substr(0, end), run);
        pending.erase(0, end + 1);
      }
    }
  };
  int status = 0;
  bool exited = false;
  auto running = [&] {
    if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
    return !exited;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.acknowledged == 0 && running() && std::chrono::steady_clock::now() < giveUp) {
    drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < end && running()) {
    drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!exited) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  fcntl(out[0], F_SETFL, 0);
  drain();
  close(out[0]);
  return run;
}

// The scenario: the menu's settings opened and the volume slider dragged
// every frame for a long while (the run is killed long before it ends).
std::string VolumeScript(std::mt19937& rng) {
  std::string script = "at 0.05 click Canvas/Skip\nat 0.1 click Canvas/SettingsButton/Button\n";
  for (int frame = 12; frame < 60 * 120; ++frame) {
    script += "at " + std::to_string(frame / 60.0) + " slide Canvas/Settings/Card/Volume " +
              std::to_string(static_cast<double>(rng() % 1001) / 1000.0) + "\n";
  }
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gridblast_crash_trials GAME [--trials N] [--seed S] [--prefs FILE]\n");
    return 2;
  }
  const std::string game = argv[1];
  int trials = 100;
  unsigned seed = 20261223;
  std::string prefs;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--trials") trials = std::atoi(argv[i + 1]);
    else if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (flag == "--prefs") prefs = argv[i + 1];
    else {
      std::fprintf(stderr, "gridblast_crash_trials: unknown argument \"%s\"\n", argv[i]);
      return 2;
    }
  }
  gb::Debug::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("gridblast-crash-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  if (prefs.empty()) prefs = (dir / "prefs.db").string();
  std::mt19937 rng(seed);
  const std::string script = (dir / "save.txt").string();
  {
    std::ofstream out(script);
    out << VolumeScript(rng);
  }

  long acknowledged = 0;
  size_t losses = 0;
  State before;
  for (int trial = 0; trial < trials; ++trial) {
    const Run run = RunAndKill({game, "--headless", "--prefs", prefs, "--script", script, "--seconds", "120"},
                               2 + static_cast<int>(rng() % 120));
    acknowledged += static_cast<long>(run.acknowledged);
    gb::PreferenceStore store(prefs);
    if (store.opened() == gb::PreferenceStore::Opened::kRecovered) {
      std::fprintf(stderr, "trial %d: the store was unreadable after the kill\n", trial);
      ++losses;
    }
    // The store must hold the writes in order up to some point at or after
    // the last acknowledged one.
    State state = before;
    size_t n = 0;
    for (; n < run.acknowledged && n < run.ops.size(); ++n) Apply(run.ops[n], state);
    size_t closest = Differences(store.entries(), state);
    for (; closest != 0 && n < run.ops.size(); ++n) {
      Apply(run.ops[n], state);
      closest = std::min(closest, Differences(store.entries(), state));
    }
    if (closest) std::fprintf(stderr, "trial %d: %zu acknowledged value(s) missing\n", trial, closest);
    losses += closest;
    before = store.entries();
  }
  std::filesystem::remove_all(dir);
  std::printf("crash trials: %d, acknowledged writes: %ld, losses: %zu\n", trials, acknowledged, losses);
  return losses == 0 && acknowledged > 0 ? 0 : 1;
}
