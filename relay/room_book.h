#pragma once
// The relay's rooms, apart from the network: who sits where, the lobby, and
// the frames of a match. A room holds 2 or 3 seats under a short code that is
// hard to guess; each connection acts only for the seat it was given. In a
// match every seat sends its command for each frame, and the book sends every
// seat the frame's full set once it has them all, or once a late seat has
// kept the others waiting longer than the bound (its last way stands in,
// without a bomb; a seat whose connection went stands still).
// It keeps no player data: a room is its code, its seats' secret tokens,
// picks and readiness, and the commands so far, gone when the room closes.
//
// Messages are JSON objects, "t" naming the kind:
//   client: make {seats, level}, join {code}, rejoin {code, seat, token},
//           pick {pick}, ready {ready}, in {f, c}, hash {f, h}, ping {n}
//   relay:  room {code, seat, seats, level, token}, refused {why}, pong {n},
//           lobby {seats: [{taken, ready, pick}]}, start {seed, level, seats, picks},
//           log {frames: [[c1, c2, c3], ...]}, frame {f, c: [...]},
//           gone {seat}, back {seat}, desync {f}

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gb::relay {

using Clock = std::chrono::steady_clock;
using ConnectionId = uint64_t;

// The close codes the relay ends a connection with.
inline constexpr int kCloseMalformed = 1007;  // not a message of the protocol
inline constexpr int kClosePolicy = 1008;     // against the rules: a flood, another seat's place
inline constexpr int kCloseTooBig = 1009;

struct Limits {
  size_t maxRooms = 10000;
  std::chrono::milliseconds late{250};       // how long a late seat may keep a frame waiting
  int maxAhead = 240;                        // frames a seat may send before the room's next one
  size_t maxFrames = 60 * 60 * 30;           // a match of half an hour
  int maxFailedJoins = 8;                    // codes tried in vain before the connection is closed
  std::chrono::seconds emptyRoomKept{60};    // a room with nobody in it, for a rejoin
};

// What the book asks of the network.
class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void Send(ConnectionId to, const std::string& text) = 0;
  virtual void Close(ConnectionId who, int code, const std::string& why) = 0;
  virtual void Log(const std::string& line) = 0;
};

class RoomBook {
 public:
  // random gives the system's random numbers (codes, tokens, seeds).
  RoomBook(Outbox& out, Limits limits, std::function<uint64_t()> random);

  // A text message from a connection.
  void Receive(ConnectionId from, const std::string& text, Clock::time_point now);
  // A connection has gone.
  void Left(ConnectionId who, Clock::time_point now);
  // Sends the frames whose late seats have waited long enough, closes rooms
  // left empty; call it often (every few milliseconds).
  void Tick(Clock::time_point now);

  size_t rooms() const { return rooms_.size(); }
  bool InRoom(ConnectionId who) const {
    auto it = places_.find(who);
    return it != places_.end() && !it->second.room.empty();
  }
  // "ABCD2345": 8 letters and digits without look-alikes (no 0, O, 1, I, L).
  static bool IsCode(const std::string& code);
  // A relay of several shards: each holds the rooms whose code's first
  // letter falls to it (ShardOf), and makes only such codes.
  void ServeShard(int index, int count) {
    shard_ = index;
    shards_ = count;
  }
  static int ShardOf(const std::string& code, int count);

 private:
  struct Seat {
    std::optional<ConnectionId> connection;
    std::string token;
    bool taken = false, ready = false;
    int pick = 0;
    uint8_t last = 0;  // its last command, for the frames it is late for
  };
  struct Pending {
    std::array<std::optional<uint8_t>, 3> commands;
    Clock::time_point first;
  };
  struct Room {
    std::string code, level;
    std::vector<Seat> seats;
    bool started = false;
    bool over = false;  // at its longest: to be closed
    uint64_t seed = 0;
    std::vector<std::array<uint8_t, 3>> frames;  // sent so far
    std::map<int, Pending> pending;              // frame -> what has come
    std::map<int, std::vector<std::pair<int, std::string>>> hashes;  // frame -> (seat, hash)
    std::optional<Clock::time_point> emptySince;
  };
  struct Place {
    std::string room;
    int seat = -1;  // 0-based
    int failedJoins = 0;
  };

  void Make(ConnectionId from, const std::string& level, int seats);
  void Join(ConnectionId from, const std::string& code, Place& place);
  void Rejoin(ConnectionId from, const std::string& code, int seat, const std::string& token, Place& place);
  void Seated(ConnectionId from, Room& room, int seat, Place& place);
  void Lobby(Room& room);
  void Input(Room& room, int seat, int frame, int command, Clock::time_point now, ConnectionId from);
  void Hash(Room& room, int seat, int frame, const std::string& hash);
  void Flush(Room& room, Clock::time_point now);
  void Broadcast(const Room& room, const std::string& text);
  void CloseRoom(const std::string& code, const std::string& why);
  void Refuse(ConnectionId to, const std::string& why);
  std::string NewCode();
  std::string NewToken();

  Outbox& out_;
  Limits limits_;
  std::function<uint64_t()> random_;
  std::unordered_map<std::string, Room> rooms_;
  std::unordered_map<ConnectionId, Place> places_;
  int shard_ = 0, shards_ = 1;
};

}  // namespace gb::relay
