#pragma once
// One try of a level by the bot: the game headless from a fresh store (or the
// one given), the level loaded by name, the bot on its first player, until
// the level is won, lost, or the game time runs out. The level proof and the
// difficulty report both play levels this way.

#include <cstdint>
#include <string>

namespace gb {

struct BotTrial {
  enum class End { kWon, kLost, kOutOfTime, kFault };
  End end = End::kFault;
  double seconds = 0;  // game seconds from the start panel's close to the end
  std::string fault;   // with kFault: what went wrong
};

// level names a scene of the build order, or is the path of a map (.tmj),
// which then stands in for the scene of its name.
// A reaction above 0 plays as a person would (see Bot::reaction).
BotTrial PlayLevelWithBot(const std::string& level, uint64_t seed, double maxSeconds, const std::string& prefsPath,
                          double reaction = 0);
// The reaction the level maker and the difficulty curve play with.
constexpr double kPersonReaction = 0.5;

const char* NameOf(BotTrial::End end);

// A level left alone: its start panel closed, then nobody plays for that
// many game seconds. A level worth playing cannot be won this way: its
// ghosts stay, and the exit stays shut.
struct IdleTrial {
  int ghosts = 0;        // at the start
  int ghostsLeft = 0;    // still about at the end
  bool exitOpen = false;
  bool playerDied = false;
  std::string fault;
};
IdleTrial LeaveLevelIdle(const std::string& level, uint64_t seed, double seconds, const std::string& prefsPath);

// A match played by the same bot in every slot, from its start panel closed
// to its winner declared: a fair arena gives each slot its even chance.
struct MatchTrial {
  int winner = 0;  // the winning player's number; 0: nobody within the time
  double seconds = 0;
  std::string fault;
};
MatchTrial PlayMatchWithBots(const std::string& arena, uint64_t seed, double maxSeconds, const std::string& prefsPath);

}  // namespace gb
