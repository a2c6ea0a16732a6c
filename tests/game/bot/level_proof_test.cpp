// The proof that every story level can be won: the bot plays each of the 66
// levels from a fresh store, with the seeds below in turn until it wins (a
// try is four minutes of game time at most). After the win the level's key
// holds 3 and the level selection has the next level open. And that none
// plays itself: left alone for a minute, a level keeps half its ghosts or
// more, and its exit shut.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/bot_trial.h"
#include "app/session.h"
#include "game/foundation/pref_keys.h"
#include "game/level/scene_names.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr double kTrySeconds = 240;

// The level selection on the store, as a player opens it.
struct Selection {
  explicit Selection(const std::string& store) {
    Options options;
    options.headless = true;
    options.scene = scenes::kLevelSelection;
    options.prefs = store;
    session = std::make_unique<Session>(options);
    started = session->Start();
    if (started) session->RunFor(0.1);
  }
  bool Open(const std::string& path) {
    GameObject* object = session->engine().FindByPath(path);
    const Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->interactable();
  }
  std::unique_ptr<Session> session;
  bool started = false;
};

// One part of a season a case, so the six run side by side.
class LevelProof : public ::testing::TestWithParam<int> {};

TEST_P(LevelProof, EveryLevelIsWonByTheBotAndOpensTheNext) {
  Debug::SetEcho(false);
  const auto& keys = prefs::AllLevelKeys();
  const size_t first = static_cast<size_t>(GetParam()) * prefs::kLevelsPerPart;
  int tries = 0;
  double played = 0;
  for (size_t i = first; i < first + prefs::kLevelsPerPart; ++i) {
    const std::string& key = keys[i];
    SCOPED_TRACE(key);
    TempDir dir;
    const std::string store = dir.File("prefs.db");
    bool won = false;
    for (const uint64_t seed : kSeeds) {
      for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(store + tail);
      const BotTrial trial = PlayLevelWithBot(key, seed, kTrySeconds, store);
      ASSERT_NE(trial.end, BotTrial::End::kFault) << trial.fault;
      ++tries;
      played += trial.seconds;
      if (trial.end == BotTrial::End::kWon) {
        won = true;
        break;
      }
    }
    ASSERT_TRUE(won) << key << " was not won with any of the seeds";

    Selection selection(store);
    ASSERT_TRUE(selection.started) << selection.session->error();
    EXPECT_EQ(selection.session->prefs().GetInt(key), 3);
    const int season = static_cast<int>(i) / 22 + 1;
    if (i + 1 < keys.size()) {
      const int nextSeason = static_cast<int>(i + 1) / 22 + 1;
      const std::string next = keys[i + 1];
      EXPECT_TRUE(selection.Open("Canvas/Season" + std::to_string(nextSeason) + "/" + next)) << next << " stays locked";
      if (nextSeason != season) {
        EXPECT_TRUE(selection.Open("Canvas/Tab" + std::to_string(nextSeason))) << "the tab of season " << nextSeason;
      }
    }
  }
  std::printf("proof: %s to %s won in %d tries, %.0f game seconds\n", keys[first].c_str(),
              keys[first + prefs::kLevelsPerPart - 1].c_str(), tries, played);
}

TEST_P(LevelProof, NoLevelIsWonByStandingStill) {
  Debug::SetEcho(false);
  const auto& keys = prefs::AllLevelKeys();
  const size_t first = static_cast<size_t>(GetParam()) * prefs::kLevelsPerPart;
  for (size_t i = first; i < first + prefs::kLevelsPerPart; ++i) {
    TempDir dir;
    const IdleTrial idle = LeaveLevelIdle(keys[i], 1, 60, dir.File("prefs.db"));
    ASSERT_TRUE(idle.fault.empty()) << keys[i] << ": " << idle.fault;
    EXPECT_GT(idle.ghosts, 0) << keys[i];
    EXPECT_GE(idle.ghostsLeft * 2, idle.ghosts) << keys[i] << ": idle for 60 s, " << idle.ghostsLeft << " of " << idle.ghosts
                                                << " ghosts are left";
    EXPECT_FALSE(idle.exitOpen) << keys[i] << ": idle for 60 s, the exit opened";
  }
}

std::string PartName(const ::testing::TestParamInfo<int>& part) {
  return "Season" + std::to_string(part.param / prefs::kPartsPerSeason + 1) + "Part" +
         std::to_string(part.param % prefs::kPartsPerSeason + 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, LevelProof, ::testing::Range(0, prefs::kSeasons * prefs::kPartsPerSeason), PartName);

}  // namespace
}  // namespace gb::testing
