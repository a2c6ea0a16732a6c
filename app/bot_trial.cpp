/*
 * Plays single levels and matches headless and reports how each went. The three runs share one
 * shape: build the options, start a Session, step it by the fixed headless frame time, and between
 * frames read GameManager and the preference store to learn what happened. Wins are read from the
 * store, not from the scene, so the store must not already hold the winning value when a trial
 * begins. A run that cannot start or breaks off leaves its reason in the result's fault.
 */
#include "app/bot_trial.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/bot/bot.h"
#include "game/level/game_manager.h"

namespace gb {
namespace {

// The options of a headless run of one level: a scene of the build order,
// or a map file standing in for the scene of its name.
Options LevelRun(const std::string& level, uint64_t seed, const std::string& prefsPath) {
  Options options;
  options.headless = true;
  // The length test comes first because size() - 4 would wrap around for a shorter name.
  // "maps/Level7.tmj" goes to options.level, "Level7" to options.scene.
  const bool file = level.size() > 4 && level.compare(level.size() - 4, 4, ".tmj") == 0;
  (file ? options.level : options.scene) = level;
  options.prefs = prefsPath;
  options.seed = seed;
  return options;
}

}  // namespace

BotTrial PlayLevelWithBot(const std::string& level, uint64_t seed, double maxSeconds, const std::string& prefsPath,
                          double reaction) {
  BotTrial trial;
  Options options = LevelRun(level, seed, prefsPath);
  options.bot = true;
  options.botReaction = reaction;
  const std::string name = options.level.empty() ? level : std::filesystem::path(level).stem().string();
  Session session(options);
  if (!session.Start()) {
    trial.fault = session.error();
    return trial;
  }
  Engine& engine = session.engine();
  bool started = false;
  double startedAt = 0;
  while (!session.failed()) {
    session.Frame(Session::kHeadlessFrameSeconds);
    // Looked up again after each frame, since a frame may have unloaded the level and its manager
    // with it.
    const GameManager* manager = GameManager::instance.get();
    if (!manager || SceneManager::GetActiveScene().name != name) {
      trial.fault = "the level " + name + " ended without a win or a loss";
      return trial;
    }
    if (Bot* bot = engine.FindObjectOfType<Bot>()) bot->pressOn = false;  // one try: it stops at the end
    // The clock starts at the first frame that finds the start panel gone; until then played stays
    // 0.
    if (!started && !Shown(manager->panelStart)) {
      started = true;
      startedAt = Time::time();
    }
    const double played = started ? Time::time() - startedAt : 0.0;
    // Tested before the lose panel, so a frame that shows both counts as a win.
    if (session.prefs().HasKey(name) && session.prefs().GetInt(name) == 3) {
      trial.end = BotTrial::End::kWon;
      trial.seconds = played;
      return trial;
    }
    if (Shown(manager->panelLose)) {
      trial.end = BotTrial::End::kLost;
      trial.seconds = played;
      return trial;
    }
    // The second limit catches a start panel that stays open: with maxSeconds 120 such a run ends
    // once runTime passes 150, with 0 seconds played.
    if (played > maxSeconds || session.runTime() > maxSeconds + 30) {
      trial.end = BotTrial::End::kOutOfTime;
      trial.seconds = played;
      return trial;
    }
  }
  trial.fault = session.error();
  return trial;
}

IdleTrial LeaveLevelIdle(const std::string& level, uint64_t seed, double seconds, const std::string& prefsPath) {
  IdleTrial trial;
  Session session(LevelRun(level, seed, prefsPath));
  if (!session.Start()) {
    trial.fault = session.error();
    return trial;
  }
  GameManager* manager = GameManager::instance.get();
  if (!manager) {
    trial.fault = "no level";
    return trial;
  }
  manager->ClosePanelStart();
  trial.ghosts = static_cast<int>(manager->ghost.size());
  const double until = session.runTime() + seconds;
  while (!session.failed() && session.runTime() < until) {
    session.Frame(Session::kHeadlessFrameSeconds);
    manager = GameManager::instance.get();
    // Without a manager the loop ends early, and ghostsLeft and exitOpen keep their defaults of 0
    // and false.
    if (!manager) break;
    if (Shown(manager->panelLose)) trial.playerDied = true;
  }
  if (session.failed()) {
    trial.fault = session.error();
    return trial;
  }
  if (manager) {
    for (const ObjectRef& ghost : manager->ghost) trial.ghostsLeft += Shown(ghost);
    trial.exitOpen = Shown(manager->exit);
  }
  return trial;
}

MatchTrial PlayMatchWithBots(const std::string& arena, uint64_t seed, double maxSeconds, const std::string& prefsPath) {
  MatchTrial trial;
  Session session(LevelRun(arena, seed, prefsPath));
  if (!session.Start()) {
    trial.fault = session.error();
    return trial;
  }
  GameManager* manager = GameManager::instance.get();
  if (!manager || manager->player.size() < 2) {
    trial.fault = arena + " is not a match";
    return trial;
  }
  for (const ObjectRef& player : manager->player) {
    if (Bot* bot = Bot::AttachTo(player.get())) {
      bot->rival = true;
      bot->pressOn = false;
    }
  }
  // The referee counts the win in the winner's tally ("P2" and the key).
  std::vector<std::string> tallies;
  // Players count from 1 in the keys and from 0 in the vector, so tallies[1] is the key starting
  // with "P2" and makes winner 2. Building the keys here leaves the loop below independent of the
  // manager.
  for (size_t k = 1; k <= manager->player.size(); ++k) tallies.push_back("P" + std::to_string(k) + manager->keyName);
  manager->ClosePanelStart();
  const double began = session.runTime();
  while (!session.failed() && session.runTime() < began + maxSeconds) {
    session.Frame(Session::kHeadlessFrameSeconds);
    for (size_t k = 0; k < tallies.size(); ++k) {
      if (session.prefs().GetInt(tallies[k]) > 0) {
        trial.winner = static_cast<int>(k) + 1;
        trial.seconds = session.runTime() - began;
        return trial;
      }
    }
  }
  if (session.failed()) trial.fault = session.error();
  // Reached only without a winner: winner stays 0 and the whole limit is reported as the time.
  trial.seconds = maxSeconds;
  return trial;
}

const char* NameOf(BotTrial::End end) {
  switch (end) {
    case BotTrial::End::kWon: return "won";
    case BotTrial::End::kLost: return "lost";
    case BotTrial::End::kOutOfTime: return "out of time";
    default: return "fault";
  }
}

}  // namespace gb
