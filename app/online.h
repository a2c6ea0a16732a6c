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
//
// Nothing here waits unless asked to: the talk with the relay moves on a
// step at each Poll, so a window or a page keeps drawing its lobby while
// the connection is made and the other players come. On the desktop the
// connection is Boost.Beast's; in a browser (and under Node) it is the
// platform's own WebSocket.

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
  bool ready = true;   // ready as soon as seated (the command line); false: when SetReady(true) is said
  int pick = 0;        // the character this seat plays (0: the game's own choice)
};

class OnlineMatch : public CommandFeed {
 public:
  enum class Stage {
    kConnecting,  // to the relay
    kMeasuring,   // the round trip
    kSeating,     // the room being made or joined
    kLobby,       // seated; waiting for every seat to be taken and ready
    kCatchingUp,  // back to a seat: waiting for the match so far
    kPlaying,
    kOver,        // problem() says why
  };
  struct LobbySeat {
    bool taken = false, ready = false;
    int pick = 0;
  };

  ~OnlineMatch() override;
  // Starts the connection; nothing, and error, when the options cannot make
  // one (an address that is not HOST:PORT, a rejoin that is not CODE:SEAT:TOKEN).
  static std::unique_ptr<OnlineMatch> Open(const OnlineOptions& options, std::string& error);
  // Open, then waits until the match begins (the command line): the room's
  // code, seat and token go to standard output for the other players;
  // nothing, and error, when it cannot.
  static std::unique_ptr<OnlineMatch> Begin(const OnlineOptions& options, std::string& error);

  // Moves the talk on with what the relay has said, waiting at most wait
  // for a word of it (a page gives 0: it never waits).
  Stage Poll(std::chrono::milliseconds wait);
  Stage stage() const { return stage_; }
  // Why the match is over (or could not begin), for a message.
  const std::string& problem() const { return why_; }
  // Where it was when it ended (kConnecting: no relay answered), and the
  // relay's own words when it refused the room.
  Stage endedAt() const { return endedAt_; }
  const std::string& refusal() const { return refusal_; }
  // The room's code, this seat and its token, and the input delay, on
  // standard output: what the other players need, and the way back.
  void Announce() const;

  // In the lobby: this seat's character and whether it is ready.
  void Pick(int pick);
  void SetReady(bool ready);
  const std::vector<LobbySeat>& lobby() const { return lobby_; }

  const std::string& level() const { return level_; }
  uint64_t seed() const { return seed_; }
  int seat() const { return seat_; }
  int seats() const { return seats_; }
  // Each seat's character as the match began (0: none picked).
  const std::vector<int>& picks() const { return picks_; }
  int delay() const { return delay_; }
  double roundTrip() const { return trip_; }
  int frame() const { return frame_; }
  const std::string& code() const { return code_; }
  const std::string& relay() const { return options_.relay; }
  const std::string& token() const { return token_; }
  // The relay found the players' games apart: each writes its own for a report.
  bool parted() const { return parted_; }

  enum class Ready { kYes, kNotYet, kOver };
  // The next frame's commands, waiting at most wait for them; kOver (and
  // error) when the match cannot go on.
  Ready Await(std::chrono::milliseconds wait, std::string& error);
  // After the frame ran: the check of the game (see Check) every second,
  // while the match is undecided (after its end each player's game goes its
  // own way: its card, an ad, the way to the menu).
  void Ran(const Engine& engine, bool undecided = true);

  void Give(FrameCommands& commands) override;
  bool Shared() const override { return true; }
  int PlayerHere() const override { return seat_; }
  // Frames of the match so far when this seat came back: they are played
  // through at once; the frames after them keep to 60 a second.
  int caughtUpAt() const { return caughtUpAt_; }

  // A check of a scene's game: the shared random state and where every
  // object of the match is (not the screen's, its sparks', an ad's or the bots').
  static uint64_t Check(const Engine& engine);

 private:
  OnlineMatch();
  void Send(const std::string& text);
  bool Take(const std::string& text);
  void Over(std::string why);
  void Started();

  struct Link;
  std::unique_ptr<Link> link_;
  OnlineOptions options_;
  Stage stage_ = Stage::kConnecting;
  Stage endedAt_ = Stage::kConnecting;
  std::string refusal_;
  std::chrono::steady_clock::time_point stageSince_, pingSent_;
  std::vector<double> trips_;
  std::vector<LobbySeat> lobby_;
  std::vector<int> picks_;
  std::string level_;
  uint64_t seed_ = 0;
  int seat_ = 0, seats_ = 0, delay_ = 3;
  double trip_ = 0.0;
  int frame_ = 0;  // the next frame to run
  int sentUpTo_ = 0;  // the first frame this seat has sent no command for
  int caughtUpAt_ = 0;
  std::vector<FrameCommands> frames_;  // every set the relay has sent
  bool parted_ = false;
  std::string code_, token_;
  std::string why_;
};

// "HOST:PORT" split; false when it is not one.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port);

}  // namespace gb
