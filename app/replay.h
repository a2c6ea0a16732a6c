#pragma once
// A level's commands as a stream: every frame of a level or a match is played
// from each player's command (see PlayerInputs), so the commands of a run,
// with its level, seed and frame times, play it again to the same end.
//
// A replay file is text, one record a line:
//
//   gridblast replay 1
//   version 0.1.0            the game that wrote it (another one is refused)
//   scene Season1.1.1        or: level PATH.tmj, the map file played
//   seed 7
//   draws 120                the numbers drawn from the seed before the level
//                            began (absent: none)
//   bot 0.5                  with --bot: the bot's reaction (absent without)
//   frames 1200
//   f 0.016666666666666666 1 0 2 0b 0 0
//   ...                      a frame: its seconds, the time scale it ran at,
//                            what happened to the level's panels before it (a
//                            sum: 1 the start panel closed, 2 the pause panel
//                            opened, 4 it closed), then players 1 to 4: the
//                            way (0 stop, 1 up, 2 right, 3 down, 4 left), "b"
//                            when a bomb went down
//   end 5c1f09a2             a check of every byte before this line
//
// A damaged file (a changed byte, a cut end) is refused with its line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/player/player_inputs.h"

namespace gb {

struct ReplayFrame {
  enum Event : uint8_t { kStart = 1, kPause = 2, kResume = 4 };
  double seconds = 0.0;
  float timeScale = 1.0f;
  uint8_t events = 0;  // what happened to the panels before the frame
  FrameCommands commands{};
  bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
  std::string version;
  std::string scene;  // a registered scene, or empty with level
  std::string level;  // a map file
  uint64_t seed = 0;
  uint64_t draws = 0;  // from the seed before the level began
  std::optional<double> bot;  // the bot's reaction, when a bot played
  std::vector<ReplayFrame> frames;
};

// The game's version, as replays name it.
extern const char* const kGameVersion;

std::string ReplayText(const Replay& replay);
// Reads a replay's text; on a fault nothing, and error reads "FILE: line N: what".
std::optional<Replay> ParseReplay(const std::string& text, const std::string& file, std::string& error);
std::optional<Replay> ReadReplay(const std::string& path, std::string& error);
bool WriteReplay(const Replay& replay, const std::string& path, std::string& error);

// Keeps what the players did, frame by frame.
class ReplayRecorder : public CommandFeed {
 public:
  explicit ReplayRecorder(Replay header) : replay_(std::move(header)) {}
  // A frame of that length starts at that time scale.
  void BeginFrame(double seconds, float timeScale);
  void Done(const FrameCommands& done) override;
  void Give(FrameCommands&) override {}
  // The frames played to their end (not one begun and still running).
  Replay Played() const;

 private:
  Replay replay_;
  bool open_ = false;  // the last frame has begun and not ended
  bool full_ = false;  // as long as a replay may be
  bool startWasShown_ = true;
  bool pauseWasShown_ = false;
};

// Gives the players what a replay says they did.
class ReplayPlayer : public CommandFeed {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
  // The next frame, or nullptr once the replay has ended.
  const ReplayFrame* NextFrame();
  void Give(FrameCommands& commands) override;
  bool Replaying() const override { return true; }
  bool ended() const { return next_ >= replay_.frames.size(); }

 private:
  Replay replay_;
  size_t next_ = 0;
  const ReplayFrame* current_ = nullptr;
};

}  // namespace gb
