// Every acknowledged write survives the app being killed at any moment.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "tests/platform/prefs/kill_ops.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

using State = std::map<std::string, PreferenceStore::Value>;

struct Counts {
  long made = 0;
  long acknowledged = 0;
};

// Runs the writer for about `millis` ms after its first write, kills it, and
// returns the writes it made and those it saw committed.
Counts RunAndKill(const std::string& path, unsigned seed, int millis, const char* mode = nullptr) {
  int out[2];
  if (pipe(out) != 0) return {-1, -1};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string seedText = std::to_string(seed);
    execl(PREFS_KILL_WRITER, PREFS_KILL_WRITER, path.c_str(), seedText.c_str(), mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  Counts counts;
  char buffer[4096];
  auto count = [&](ssize_t got) {
    for (ssize_t i = 0; i < got; ++i) {
      counts.made += buffer[i] == 'w';
      counts.acknowledged += buffer[i] == 'a';
    }
  };
  auto drain = [&] {
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) count(got);
  };
  // The window starts at the first write, however long the writer takes to
  // start on a busy machine.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (counts.acknowledged == 0 && std::chrono::steady_clock::now() < giveUp) {
    drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < end) {
    drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  fcntl(out[0], F_SETFL, 0);
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) count(got);
  close(out[0]);
  return counts;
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

TEST(KillTrials, EveryAcknowledgedWriteSurvivesSigkill) {
  Debug::SetEcho(false);
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::mt19937 timing(20261223);
  constexpr int kTrials = 60;
  long acknowledged = 0;
  size_t losses = 0;
  State before;  // what the store held when the trial began
  for (int trial = 0; trial < kTrials; ++trial) {
    const unsigned seed = 1000u + static_cast<unsigned>(trial);
    const Counts counts = RunAndKill(path, seed, 5 + static_cast<int>(timing() % 60));
    ASSERT_GE(counts.acknowledged, 0);
    acknowledged += counts.acknowledged;

    // The file must hold the writes in order up to some point: every
    // acknowledged one, and perhaps some made after it that landed too.
    PreferenceStore store(path);
    ASSERT_NE(store.opened(), PreferenceStore::Opened::kRecovered) << "trial " << trial << ": the file was unreadable";
    const State& stored = store.entries();
    KillOps ops(seed);
    State state = before;
    long n = 0;
    for (; n < counts.acknowledged; ++n) KillOps::Apply(ops.Next(), state);
    size_t closest = Differences(stored, state);
    for (; closest != 0 && n < counts.made + 1; ++n) {
      KillOps::Apply(ops.Next(), state);
      closest = std::min(closest, Differences(stored, state));
    }
    losses += closest;
    before = stored;
  }
  std::printf("kill trials: %d, acknowledged writes: %ld, losses: %zu\n", kTrials, acknowledged, losses);
  EXPECT_EQ(losses, 0u);
  EXPECT_GT(acknowledged, kTrials) << "the writer should get some writes done before each kill";
}

// A purchase (its coins and the character) and a win (the stars and their
// coins) are each one frame of two writes: killed at any moment, the store
// holds both or neither, and every acknowledged one.
TEST(KillTrials, APurchaseOrAWinLandsWholeOrNotAtAll) {
  Debug::SetEcho(false);
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::mt19937 timing(20261224);
  constexpr int kTrials = 40;
  long acknowledged = 0;
  size_t before = 0;  // keys the store held when the trial began
  for (int trial = 0; trial < kTrials; ++trial) {
    const Counts counts = RunAndKill(path, 0, 2 + static_cast<int>(timing() % 40), "trade");
    ASSERT_GE(counts.acknowledged, 0);
    acknowledged += counts.acknowledged;
    PreferenceStore store(path);
    ASSERT_NE(store.opened(), PreferenceStore::Opened::kRecovered) << "trial " << trial;
    int held = 0, expected = 0;
    EXPECT_TRUE(Trades::Consistent(store.entries(), &held, &expected))
        << "trial " << trial << ": coins " << held << " for purchases and wins worth " << expected;
    // Two keys a frame, one of them the coins: each acknowledged frame added a key.
    EXPECT_GE(store.entries().size(), before + static_cast<size_t>(counts.acknowledged / 2)) << "trial " << trial;
    before = store.entries().size();
  }
  std::printf("kill trials: %d purchases and wins, acknowledged writes: %ld\n", kTrials, acknowledged);
  EXPECT_GT(acknowledged, kTrials);
}

}  // namespace
}  // namespace gb::testing
