#pragma once
// What the menu's online road asks of a match shared with players
// elsewhere. The connection to the relay is the run's, not the game's: the
// run gives the road (Use), the lobby asks it and shows what it answers.

#include <string>
#include <vector>

namespace gb {

class OnlineRoad {
 public:
  enum class Stage {
    kNone,        // no room
    kConnecting,  // to the relay, the room being made or joined
    kLobby,       // seated, waiting for the others and for every READY
    kPlaying,     // the match has begun
    kFailed,      // problem says why
  };
  enum class Problem {
    kNone,
    kUnreachable,  // no relay answered
    kNoRoom,       // no room has the code
    kFull,         // the room is full, or its match has begun
    kLost,         // the connection went
  };
  struct Seat {
    bool taken = false, ready = false;
  };
  struct Status {
    Stage stage = Stage::kNone;
    Problem problem = Problem::kNone;
    std::string code;
    int seat = 0;  // this player's, from 1
    std::vector<Seat> seats;
    double roundTrip = 0.0;  // milliseconds
    int delay = 0;           // frames
  };

  virtual ~OnlineRoad() = default;
  // A room for an arena ("Arena2.1" ... "Arena3.2"), or a seat in another's.
  virtual void Make(const std::string& arena) = 0;
  virtual void Join(const std::string& code) = 0;
  virtual void SetReady(bool ready) = 0;
  // Out of the room (or past a failure), back to no room.
  virtual void Leave() = 0;
  // Back to the seat of a match whose connection went (its code, seat and
  // token kept), to catch up with the match so far and play on.
  virtual bool CanRejoin() const = 0;
  virtual void Rejoin() = 0;
  virtual Status status() const = 0;

  // The run's road; none where this run has no way to the relay.
  static OnlineRoad* current() { return current_; }
  static void Use(OnlineRoad* road) { current_ = road; }

 private:
  static inline OnlineRoad* current_ = nullptr;
};

}  // namespace gb
