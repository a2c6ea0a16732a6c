// The difficulty curve, as the bot meets it: each story level played by the
// bot from a fresh store with each of N seeds, and per level and per season
// the share of tries won and the median game time to a win. Not a test: a
// report for whoever tunes the levels.
//
//   level_curve [--seeds N] [--seed-base B] [--perfect | --reaction S] [--jobs J] [--only PREFIX] [--minutes M]
//   level_curve --arenas [--seeds N] [--seed-base B] [--jobs J] [--minutes M]
//
// The bot plays as a person would (it sees the ghosts 0.5 s late and looks
// about for a moment first); --perfect plays it as the level proof does, and
// --reaction S sees them S seconds late instead.
// Seeds run B+1..B+N (B is 1000 unless given: the level maker chooses its
// maps on seeds 1..10, so the curve is measured on seeds it never saw); each
// try ends at a win, a loss, or M minutes of game time (default 4). Tries run
// in J processes at once (default: the cores). It ends by weighing the curve
// against its targets: season 1 won 90% of the time or more, season 2 70 to
// 85%, season 3 45 to 65%, every level by 8 of 20 seeds (the same share of N),
// no level won 25 points more often than the two before and after it in its
// season, and season 3's wins slower than season 1's.
//
// With more than 20 seeds it also says how often a block of 20, drawn from
// the rates it measured, would meet the targets on win rates together.
//
// With --arenas it plays the four arenas instead (200 seeds unless told),
// the same bot in every slot, and weighs whether any slot wins more than half
// of the matches.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/bot_trial.h"
#include "game/foundation/pref_keys.h"
#include "platform/log/log.h"

namespace {

struct Result {
  int level = 0;  // index into the level keys (or the arenas)
  int seed = 0;
  int end = 0;    // gb::BotTrial::End; of a match, the winner's number
  double seconds = 0;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr const char* kArenas[] = {"Arena2.1", "Arena2.2", "Arena3.1", "Arena3.2"};

// Plays every try, each process taking every J-th of them and reporting
// through a pipe; play(r, store) fills in a try's end from a fresh store.
template <class Play>
std::vector<Result> PlayAll(const std::vector<Result>& work, int jobs, Play play) {
  std::vector<std::pair<pid_t, int>> children;
  for (int j = 0; j < jobs; ++j) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      gb::Debug::SetEcho(false);
      const std::string dir = std::filesystem::temp_directory_path() / ("level_curve." + std::to_string(getpid()));
      std::filesystem::create_directories(dir);
      for (size_t k = static_cast<size_t>(j); k < work.size(); k += static_cast<size_t>(jobs)) {
        Result r = work[k];
        const std::string store = dir + "/prefs.db";
        for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(store + tail);
        play(r, store);
        if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
      }
      std::filesystem::remove_all(dir);
      _exit(0);
    }
    close(fds[1]);
    children.emplace_back(pid, fds[0]);
  }
  std::vector<Result> results;
  for (auto& [pid, fd] : children) {
    Result r;
    while (read(fd, &r, sizeof r) == sizeof r) results.push_back(r);
    close(fd);
    waitpid(pid, nullptr, 0);
  }
  return results;
}

// The arenas played by the same bot in every slot: no slot may win more
// than half of the matches.
int ArenaReport(int seeds, int seedBase, int jobs, double minutes) {
  std::vector<Result> work;
  for (int a = 0; a < 4; ++a) {
    for (int s = 1; s <= seeds; ++s) work.push_back({a, seedBase + s, 0, 0});
  }
  const std::vector<Result> results = PlayAll(work, jobs, [&](Result& r, const std::string& store) {
    const gb::MatchTrial trial = gb::PlayMatchWithBots(kArenas[r.level], static_cast<uint64_t>(r.seed), minutes * 60, store);
    r.end = trial.fault.empty() ? trial.winner : -1;
    r.seconds = trial.seconds;
  });
  std::printf("%-10s %8s %8s %8s %8s %8s %12s\n", "arena", "P1", "P2", "P3", "none", "fault", "median end");
  bool fair = true;
  for (int a = 0; a < 4; ++a) {
    int wins[4] = {0, 0, 0, 0}, faults = 0, tries = 0;
    std::vector<double> times;
    for (const Result& r : results) {
      if (r.level != a) continue;
      ++tries;
      if (r.end < 0) ++faults;
      else wins[r.end] += 1;
      if (r.end > 0) times.push_back(r.seconds);
    }
    const bool three = kArenas[a][5] == '3';
    std::printf("%-10s %8d %8d %8s %8d %8d %10.1f s\n", kArenas[a], wins[1], wins[2], three ? std::to_string(wins[3]).c_str() : "-",
                wins[0], faults, Median(times));
    for (int k = 1; k <= 3; ++k) fair = fair && wins[k] * 2 <= tries;
    fair = fair && faults == 0;
  }
  std::printf("\nseeds %d to %d, the same bot in every slot\ntarget: no slot wins more than half: %s\n", seedBase + 1,
              seedBase + seeds, fair ? "met" : "NOT MET");
  return fair ? 0 : 1;
}


// The curve's targets on win rates, weighed on each level's share of tries
// won (levels are numbered as on the road, 22 to a season).
struct Marks {
  std::map<int, double> seasonShare;
  int levelsBelow = 0;              // won by fewer than 8 tries in 20
  std::vector<int> easier;          // 25 points easier than the two before and after it in its season
  bool Met(int season) const {
    constexpr double e = 1e-9;  // a share on a bound is within it
    const double share = seasonShare.count(season) ? seasonShare.at(season) : 0.0;
    return season == 1   ? share >= 0.90 - e
           : season == 2 ? share >= 0.70 - e && share <= 0.85 + e
                         : share >= 0.45 - e && share <= 0.65 + e;
  }
  bool AllMet() const { return Met(1) && Met(2) && Met(3) && levelsBelow == 0 && easier.empty(); }
};

Marks Weigh(const std::map<int, double>& shares) {
  Marks marks;
  std::map<int, int> levels;
  for (const auto& [level, share] : shares) {
    marks.seasonShare[level / 22 + 1] += share;
    ++levels[level / 22 + 1];
    marks.levelsBelow += share < 0.4 - 1e-9;
    double sum = 0;
    int n = 0;
    for (int k = level - 2; k <= level + 2; ++k) {
      if (k == level || k / 22 != level / 22 || !shares.count(k)) continue;
      sum += shares.at(k);
      ++n;
    }
    if (n > 0 && share - sum / n > 0.25) marks.easier.push_back(level);
  }
  for (auto& [season, share] : marks.seasonShare) share /= levels[season];
  return marks;
}

// How often a block of 20 seeds meets every target on win rates, each level
// won with the share measured: the noise of 20 tries, apart from the levels'.
double ChanceOfABlockOf20(const std::map<int, double>& shares) {
  std::mt19937 rng(20);
  constexpr int kDraws = 10000;
  int met = 0;
  for (int d = 0; d < kDraws; ++d) {
    std::map<int, double> block;
    for (const auto& [level, share] : shares) block[level] = std::binomial_distribution<int>(20, share)(rng) / 20.0;
    met += Weigh(block).AllMet();
  }
  return static_cast<double>(met) / kDraws;
}

}  // namespace

int main(int argc, char** argv) {
  double reaction = gb::kPersonReaction;
  int seeds = 20, seedBase = 1000, jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double minutes = 4;
  bool arenas = false, seedsGiven = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--seeds" && more) seeds = std::max(1, std::atoi(argv[++i])), seedsGiven = true;
    else if (arg == "--perfect") reaction = 0;
    else if (arg == "--reaction" && more) reaction = std::max(0.0, std::atof(argv[++i]));
    else if (arg == "--seed-base" && more) seedBase = std::max(0, std::atoi(argv[++i]));
    else if (arg == "--jobs" && more) jobs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && more) only = argv[++i];
    else if (arg == "--minutes" && more) minutes = std::max(0.1, std::atof(argv[++i]));
    else if (arg == "--arenas") arenas = true;
    else {
      std::fprintf(stderr, "usage: level_curve [--seeds N] [--seed-base B] [--perfect | --reaction S] [--jobs J] [--only PREFIX] [--minutes M]\n"
                           "       level_curve --arenas [--seeds N] [--seed-base B] [--jobs J] [--minutes M]\n");
      return 2;
    }
  }
  // A match's end turns on little, so consecutive seeds often play alike:
  // the arenas are weighed on many more of them.
  if (arenas) return ArenaReport(seedsGiven ? seeds : 200, seedBase, jobs, minutes);
  const auto& keys = gb::prefs::AllLevelKeys();
  std::vector<Result> work;
  for (int l = 0; l < static_cast<int>(keys.size()); ++l) {
    if (keys[static_cast<size_t>(l)].rfind(only, 0) != 0) continue;
    for (int s = 1; s <= seeds; ++s) work.push_back({l, seedBase + s, 0, 0});
  }

  const std::vector<Result> results = PlayAll(work, jobs, [&](Result& r, const std::string& store) {
    const gb::BotTrial trial =
        gb::PlayLevelWithBot(keys[static_cast<size_t>(r.level)], static_cast<uint64_t>(r.seed), minutes * 60, store, reaction);
    r.end = static_cast<int>(trial.end);
    r.seconds = trial.seconds;
  });

  std::map<int, std::vector<Result>> byLevel;
  for (const Result& r : results) byLevel[r.level].push_back(r);
  std::printf("%-14s %8s %12s %6s %6s\n", "level", "won", "median win", "lost", "slow");
  struct Season {
    int levels = 0, levelsWon = 0;
    std::vector<double> times;
  };
  std::map<int, Season> seasons;
  bool everyLevelWon = true;
  std::map<int, double> shares;  // of each level
  for (auto& [level, rs] : byLevel) {
    int wins = 0, lost = 0, slow = 0;
    std::vector<double> times;
    for (const Result& r : rs) {
      if (r.end == static_cast<int>(gb::BotTrial::End::kWon)) {
        ++wins;
        times.push_back(r.seconds);
      } else if (r.end == static_cast<int>(gb::BotTrial::End::kLost)) {
        ++lost;
      } else {
        ++slow;
      }
    }
    const std::string& key = keys[static_cast<size_t>(level)];
    std::printf("%-14s %3d/%-4zu %10.1f s %6d %6d\n", key.c_str(), wins, rs.size(), Median(times), lost, slow);
    Season& s = seasons[level / 22 + 1];
    s.levels += 1;
    s.levelsWon += wins > 0;
    s.times.insert(s.times.end(), times.begin(), times.end());
    everyLevelWon = everyLevelWon && wins > 0;
    shares[level] = static_cast<double>(wins) / static_cast<double>(rs.size());
  }
  const Marks marks = Weigh(shares);
  std::printf("\n%-8s %10s %12s %14s\n", "season", "won", "median win", "levels won");
  for (auto& [season, s] : seasons) {
    std::printf("%-8d %9.0f%% %10.1f s %8d of %d\n", season, 100.0 * marks.seasonShare.at(season), Median(s.times),
                s.levelsWon, s.levels);
  }
  if (reaction > 0) std::printf("\nseeds %d to %d, the bot seeing the ghosts %.2f s late as a person does\n", seedBase + 1, seedBase + seeds, reaction);
  else std::printf("\nseeds %d to %d, the bot playing perfectly\n", seedBase + 1, seedBase + seeds);
  std::printf("%s\n", everyLevelWon ? "every level was won by at least one seed" : "SOME LEVEL WAS WON BY NO SEED");
  if (seasons.size() == 3) {
    auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };
    std::string far;
    for (int level : marks.easier) far += " " + keys[static_cast<size_t>(level)];
    std::printf("targets: season 1 >= 90%%: %s; season 2 70-85%%: %s; season 3 45-65%%: %s; every level by 8 of 20: %s (%d below); "
                "no level 25 points easier than its neighbours: %s%s; season 3's wins slower than season 1's: %s\n",
                verdict(marks.Met(1)), verdict(marks.Met(2)), verdict(marks.Met(3)), verdict(marks.levelsBelow == 0),
                marks.levelsBelow, verdict(marks.easier.empty()), far.c_str(),
                verdict(Median(seasons[3].times) > Median(seasons[1].times)));
    if (seeds > 20) {
      std::printf("a block of 20 seeds drawn from these rates meets every target on win rates %.0f%% of the time\n",
                  100.0 * ChanceOfABlockOf20(shares));
    }
  }
  return everyLevelWon ? 0 : 1;
}
