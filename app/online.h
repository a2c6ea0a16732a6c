#pragma once
// An online match from the game's side: a connection to the relay (see
// relay/room_book.h for what is said), the room made or joined, and the
// match in lockstep. Every client runs the same match from the same seed and
// the same commands: before each frame it has the frame's full set from the
// relay; its own seat's command goes out a few frames ahead (the input
// delay, chosen from the measured round trip), so the set is usually there
// when the frame comes. Every second each client sends a check of its game;
// the relay ends the match when two differ. A client that comes back to its
// seat is sent the match so far and plays it through at once.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/player_inputs.h"

namespace gb {

class Engine;

struct OnlineOptions {
  std::string relay;   // HOST:PORT
  std::string make;    // a level to make a room for
  std::string join;    // a room's code
  std::string rejoin;  // CODE:SEAT:TOKEN, to come back to a seat
  std::optional<int> delay;  // frames; none: from the round trip
};

class OnlineMatch : public CommandFeed {
 public:
  ~OnlineMatch() override;
  // Connects, makes or joins the room (its code, seat and token go to
  // standard output for the other players), and waits for the match to
  // begin; nothing, and error, when it cannot.
  static std::unique_ptr<OnlineMatch> Begin(const OnlineOptions& options, std::string& error);

  const std::string& level() const { return level_; }
  uint64_t seed() const { return seed_; }
  int seat() const { return seat_; }
  int seats() const { return seats_; }
  int delay() const { return delay_; }
  int frame() const { return frame_; }
  const std::string& code() const { return code_; }
  // The relay found the players' games apart: each writes its own for a report.
  bool parted() const { return parted_; }

  enum class Ready { kYes, kNotYet, kOver };
  // The next frame's commands, waiting at most wait for them; kOver (and
  // error) when the match cannot go on.
  Ready Await(std::chrono::milliseconds wait, std::string& error);
  // After the frame ran: the check of the game (see Check) every second.
  void Ran(const Engine& engine);

  void Give(FrameCommands& commands) override;
  bool Shared() const override { return true; }
  // Frames of the match so far when this seat came back: they are played
  // through at once; the frames after them keep to 60 a second.
  int caughtUpAt() const { return caughtUpAt_; }

  // A check of a scene's game: the shared random state and where every
  // object of the match is (not the screen's, not the bots').
  static uint64_t Check(const Engine& engine);

 private:
  OnlineMatch();
  bool Take(const std::string& text, std::string& error);

  struct Link;
  std::unique_ptr<Link> link_;
  std::string level_;
  uint64_t seed_ = 0;
  int seat_ = 0, seats_ = 0, delay_ = 3;
  int frame_ = 0;  // the next frame to run
  int sentUpTo_ = 0;  // the first frame this seat has sent no command for
  int caughtUpAt_ = 0;
  std::vector<FrameCommands> frames_;  // every set the relay has sent
  bool over_ = false;
  bool parted_ = false;
  std::string code_;
  std::string why_;
};

// "HOST:PORT" split; false when it is not one.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port);

}  // namespace gb
