/*
 * Turns client messages, departures and clock ticks into changes of rooms, and answers through the
 * Outbox; it opens no socket and reads no clock, since the caller passes the time in. places_ says
 * which room and seat a connection holds, rooms_ holds the rooms by code, and the two must agree:
 * Seated and Rejoin set both sides, Left and CloseRoom undo them. A room goes from lobby to match
 * once, in Lobby, and from then on Input, Left and Tick push its frames out through Flush. There
 * is no lock, so calls to one book must come one at a time.
 */
#include "relay/room_book.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace gb::relay {
namespace {

using nlohmann::json;

// Letters and digits a player reads out without doubt: no 0/O, 1/I/L.
constexpr uint8_t kWayBits = 7;  // of a command: the stick's way (the bomb is 8)
constexpr std::string_view kCodeLetters = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
constexpr size_t kCodeLength = 8;  // 31^8: about 39.6 bits

// Refuses keys that are not listed, so {"t": "ping", "n": 1, "x": 2} is malformed. It does not
// notice a missing key; WholeNumber, Text and the test in "ready" do that.
bool Only(const json& message, std::initializer_list<const char*> keys) {
  for (const auto& [key, value] : message.items()) {
    (void)value;
    if (std::none_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; })) return false;
  }
  return true;
}

// Takes integers alone: 2.0 and "2" fail. The value is read as 64 bits before the range is
// checked, so 4294967298 is refused and not cut down to 2. On failure out keeps its old value.
bool WholeNumber(const json& message, const char* key, int low, int high, int& out) {
  if (!message.contains(key) || !message[key].is_number_integer()) return false;
  const int64_t value = message[key].get<int64_t>();
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

bool Text(const json& message, const char* key, size_t longest, std::string& out) {
  if (!message.contains(key) || !message[key].is_string()) return false;
  out = message[key].get<std::string>();
  return !out.empty() && out.size() <= longest;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool LevelName(const std::string& level) {
  return std::all_of(level.begin(), level.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
  });
}

}  // namespace

RoomBook::RoomBook(Outbox& out, Limits limits, std::function<uint64_t()> random)
    : out_(out), limits_(limits), random_(std::move(random)) {}

bool RoomBook::IsCode(const std::string& code) {
  return code.size() == kCodeLength &&
         std::all_of(code.begin(), code.end(), [](char c) { return kCodeLetters.find(c) != std::string_view::npos; });
}

// The first letter alone decides, small or capital, by its place in kCodeLetters: with 4 shards C
// (place 2) and M (place 10) both fall to shard 2. An empty code or a letter outside the alphabet
// falls to shard 0, whose book then finds no such room.
int RoomBook::ShardOf(const std::string& code, int count) {
  if (code.empty() || count <= 1) return 0;
  const size_t at = kCodeLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(code[0]))));
  return at == std::string_view::npos ? 0 : static_cast<int>(at % static_cast<size_t>(count));
}

std::string RoomBook::NewCode() {
  for (;;) {
    std::string code;
    for (size_t i = 0; i < kCodeLength; ++i) code += kCodeLetters[random_() % kCodeLetters.size()];
    if (ShardOf(code, shards_) == shard_ && !rooms_.count(code)) return code;
  }
}

std::string RoomBook::NewToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int part = 0; part < 2; ++part) {
    // Each draw becomes 16 hex digits, lowest four bits first: bits ending in 0x1f begin with
    // "f1". Two draws make 32 characters, within the 64 that rejoin accepts.
    uint64_t bits = random_();
    for (int i = 0; i < 16; ++i, bits >>= 4) token += kHex[bits & 15];
  }
  return token;
}

void RoomBook::Refuse(ConnectionId to, const std::string& why) { out_.Send(to, json{{"t", "refused"}, {"why", why}}.dump()); }

void RoomBook::Receive(ConnectionId from, const std::string& text, Clock::time_point now) {
  const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  auto malformed = [&](const std::string& why) { out_.Close(from, kCloseMalformed, why); };
  if (message.is_discarded() || !message.is_object() || !message.contains("t") || !message["t"].is_string()) {
    return malformed("not a message of the relay");
  }
  const std::string kind = message["t"].get<std::string>();
  // The first message makes the entry, which then carries failedJoins from one try to the next.
  // The reference stays good while others are added, as an unordered_map does not move its
  // elements.
  Place& place = places_[from];
  // at() relies on CloseRoom removing the places of a room's connections before the room itself.
  Room* room = place.room.empty() ? nullptr : &rooms_.at(place.room);
  int number = 0, other = 0;
  std::string word, token;
  if (kind == "ping") {
    // For a client to measure its round trip: the number comes back.
    if (!Only(message, {"t", "n"}) || !WholeNumber(message, "n", 0, 1 << 30, number)) return malformed("ping: {n}");
    return out_.Send(from, json{{"t", "pong"}, {"n", number}}.dump());
  }
  if (kind == "make") {
    if (!Only(message, {"t", "seats", "level"}) || !WholeNumber(message, "seats", 2, 3, number) ||
        !Text(message, "level", 40, word) || !LevelName(word)) {
      return malformed("make: {seats: 2 or 3, level: a level's name}");
    }
    // A request of the wrong shape closes the connection with kCloseMalformed, and one at the
    // wrong moment with kClosePolicy. A full relay is merely refused, which leaves the connection
    // open to try again.
    if (room) return out_.Close(from, kClosePolicy, "make: already in a room");
    if (rooms_.size() >= limits_.maxRooms) return Refuse(from, "the relay is full");
    return Make(from, word, number);
  }
  if (kind == "join") {
    if (!Only(message, {"t", "code"}) || !Text(message, "code", 16, word)) return malformed("join: {code}");
    if (room) return out_.Close(from, kClosePolicy, "join: already in a room");
    return Join(from, Upper(word), place);
  }
  if (kind == "rejoin") {
    if (!Only(message, {"t", "code", "seat", "token"}) || !Text(message, "code", 16, word) ||
        !WholeNumber(message, "seat", 1, 3, number) || !Text(message, "token", 64, token)) {
      return malformed("rejoin: {code, seat, token}");
    }
    if (room) return out_.Close(from, kClosePolicy, "rejoin: already in a room");
    return Rejoin(from, Upper(word), number - 1, token, place);
  }
  if (!room) return out_.Close(from, kClosePolicy, kind + ": not in a room");
  if (kind == "pick") {
    if (!Only(message, {"t", "pick"}) || !WholeNumber(message, "pick", 0, 255, number)) return malformed("pick: {pick}");
    if (room->started) return out_.Close(from, kClosePolicy, "pick: the match has begun");
    room->seats[static_cast<size_t>(place.seat)].pick = number;
    return Lobby(*room);
  }
  if (kind == "ready") {
    if (!Only(message, {"t", "ready"}) || !message.contains("ready") || !message["ready"].is_boolean()) {
      return malformed("ready: {ready: true or false}");
    }
    if (room->started) return out_.Close(from, kClosePolicy, "ready: the match has begun");
    room->seats[static_cast<size_t>(place.seat)].ready = message["ready"].get<bool>();
    return Lobby(*room);
  }
  if (kind == "in") {
    // A seat's own command: the connection's seat is the only one it speaks for.
    if (!Only(message, {"t", "f", "c"}) || !WholeNumber(message, "f", 0, 1 << 30, number) ||
        !WholeNumber(message, "c", 0, 255, other)) {
      return malformed("in: {f: a frame, c: a command}");
    }
    if (!room->started) return out_.Close(from, kClosePolicy, "in: the match has not begun");
    return Input(*room, place.seat, number, other, now, from);
  }
  if (kind == "hash") {
    if (!Only(message, {"t", "f", "h"}) || !WholeNumber(message, "f", 0, 1 << 30, number) || !Text(message, "h", 32, word)) {
      return malformed("hash: {f, h}");
    }
    return Hash(*room, place.seat, number, word);
  }
  malformed("unknown kind of message " + kind);
}

void RoomBook::Make(ConnectionId from, const std::string& level, int seats) {
  Room room;
  room.code = NewCode();
  room.level = level;
  room.seats.resize(static_cast<size_t>(seats));
  const std::string code = room.code;
  rooms_.emplace(code, std::move(room));
  out_.Log("room " + code + " made: " + std::to_string(seats) + " seats, " + level);
  Place& place = places_[from];
  Seated(from, rooms_.at(code), 0, place);
}

void RoomBook::Join(ConnectionId from, const std::string& code, Place& place) {
  auto it = rooms_.find(code);
  if (it == rooms_.end()) {
    // Codes are hard to guess; a connection that keeps guessing is let go.
    if (++place.failedJoins >= limits_.maxFailedJoins) return out_.Close(from, kClosePolicy, "join: too many codes tried");
    return Refuse(from, "no room has that code");
  }
  Room& room = it->second;
  // The code was right, so neither this refusal nor that of a full room counts towards
  // failedJoins.
  if (room.started) return Refuse(from, "that room's match has begun");
  for (size_t seat = 0; seat < room.seats.size(); ++seat) {
    if (!room.seats[seat].taken) return Seated(from, room, static_cast<int>(seat), place);
  }
  Refuse(from, "that room is full");
}

void RoomBook::Rejoin(ConnectionId from, const std::string& code, int seat, const std::string& token, Place& place) {
  auto it = rooms_.find(code);
  if (it == rooms_.end() || seat >= static_cast<int>(it->second.seats.size())) {
    if (++place.failedJoins >= limits_.maxFailedJoins) return out_.Close(from, kClosePolicy, "rejoin: too many codes tried");
    return Refuse(from, "no room has that code and seat");
  }
  Room& room = it->second;
  Seat& s = room.seats[static_cast<size_t>(seat)];
  // Wrong tokens and wrong codes count together. With maxFailedJoins at 8, seven tries are refused
  // and the eighth closes the connection.
  if (!s.taken || s.token != token) {
    if (++place.failedJoins >= limits_.maxFailedJoins) return out_.Close(from, kClosePolicy, "rejoin: too many tokens tried");
    return Refuse(from, "that seat is not yours");
  }
  // The old connection must have gone through Left first. Until then the right token is refused
  // too, without counting as a failed try, so a client can ask again.
  if (s.connection) return Refuse(from, "that seat is taken by a connection still there");
  s.connection = from;
  room.emptySince.reset();
  place.room = room.code;
  place.seat = seat;
  out_.Log("room " + room.code + ": seat " + std::to_string(seat + 1) + " back");
  out_.Send(from, json{{"t", "room"}, {"code", room.code}, {"seat", seat + 1}, {"seats", room.seats.size()},
                       {"level", room.level}, {"token", s.token}}.dump());
  if (!room.started) return Lobby(room);
  // The match so far, for the seat to catch up by playing it through.
  json picks = json::array();
  for (const Seat& other : room.seats) picks.push_back(other.pick);
  out_.Send(from, json{{"t", "start"}, {"seed", room.seed}, {"level", room.level}, {"seats", room.seats.size()},
                       {"picks", picks}}.dump());
  json frames = json::array();
  for (const auto& f : room.frames) {
    json set = json::array();
    for (size_t k = 0; k < room.seats.size(); ++k) set.push_back(f[k]);
    frames.push_back(std::move(set));
  }
  out_.Send(from, json{{"t", "log"}, {"frames", std::move(frames)}}.dump());
  // The returning seat gets this as well, its connection being set already. All of it is sent
  // within one call, so no new frame can slip in between the log and the first frame after it.
  Broadcast(room, json{{"t", "back"}, {"seat", seat + 1}}.dump());
}

void RoomBook::Seated(ConnectionId from, Room& room, int seat, Place& place) {
  Seat& s = room.seats[static_cast<size_t>(seat)];
  s.taken = true;
  s.connection = from;
  // A new token for each seating: one given to an earlier holder of the seat no longer fits.
  s.token = NewToken();
  place.room = room.code;
  place.seat = seat;
  if (seat > 0) out_.Log("room " + room.code + ": seat " + std::to_string(seat + 1) + " joined");
  out_.Send(from, json{{"t", "room"}, {"code", room.code}, {"seat", seat + 1}, {"seats", room.seats.size()},
                       {"level", room.level}, {"token", s.token}}.dump());
  Lobby(room);
}

void RoomBook::Lobby(Room& room) {
  json seats = json::array();
  bool all = true;
  for (const Seat& s : room.seats) {
    seats.push_back({{"taken", s.taken}, {"ready", s.ready}, {"pick", s.pick}});
    all = all && s.taken && s.ready && s.connection;
  }
  Broadcast(room, json{{"t", "lobby"}, {"seats", seats}}.dump());
  // The lobby has gone out already, so clients see the last seat turn ready before the start. Once
  // started is set, Receive turns picks and readiness away, and Join lets nobody new in.
  if (!all) return;
  room.started = true;
  room.seed = random_() >> 12;  // 52 bits: a number every client reads exactly
  json picks = json::array();
  for (const Seat& s : room.seats) picks.push_back(s.pick);
  out_.Log("room " + room.code + ": match begun");
  Broadcast(room, json{{"t", "start"}, {"seed", room.seed}, {"level", room.level}, {"seats", room.seats.size()},
                       {"picks", picks}}.dump());
}

void RoomBook::Input(Room& room, int seat, int frame, int command, Clock::time_point now, ConnectionId from) {
  const int next = static_cast<int>(room.frames.size());
  if (frame < next) return;  // too late: the frame went with this seat's last command
  // With maxAhead at 240 and frame 100 next, 340 is still taken and 341 closes the connection.
  // This keeps pending to at most 241 frames a room.
  if (frame > next + limits_.maxAhead) return out_.Close(from, kClosePolicy, "in: a frame too far ahead");
  Pending& pending = room.pending[frame];
  // The frame's waiting time counts from its first command, even if earlier frames are still to be
  // sent. This must be tested before the slot is filled.
  if (!pending.commands[0] && !pending.commands[1] && !pending.commands[2]) pending.first = now;
  std::optional<uint8_t>& slot = pending.commands[static_cast<size_t>(seat)];
  if (slot) return out_.Close(from, kClosePolicy, "in: a second command for one frame");
  slot = static_cast<uint8_t>(command);
  Flush(room, now);
  // CloseRoom destroys the room, so nothing after it may use the reference.
  if (room.over) CloseRoom(room.code, "the match is at its longest");
}

void RoomBook::Flush(Room& room, Clock::time_point now) {
  // Sends frames in order until one has to wait. One command can release several: if 13 and 14 are
  // complete already, the last command for 12 sends all three.
  while (room.started) {
    const int next = static_cast<int>(room.frames.size());
    if (room.frames.size() >= limits_.maxFrames) {
      room.over = true;  // closed by the caller, which may be going through the rooms
      return;
    }
    auto it = room.pending.find(next);
    bool complete = true, any = it != room.pending.end();
    for (size_t k = 0; k < room.seats.size(); ++k) {
      // A seat without a connection does not keep the others waiting.
      if (room.seats[k].connection && !(any && it->second.commands[k])) complete = false;
    }
    const bool connected = std::any_of(room.seats.begin(), room.seats.end(), [](const Seat& s) { return s.connection.has_value(); });
    // With nobody connected no seat would count as missing, and the loop would run on to maxFrames
    // with frames of nobody. The match pauses instead.
    if (!connected) return;
    // Without any command for this frame there is no first to count from, so it waits however long
    // that takes: the clock alone does not move a match on.
    if (!complete && !(any && now - it->second.first >= limits_.late)) return;
    std::array<uint8_t, 3> set{};
    json commands = json::array();
    for (size_t k = 0; k < room.seats.size(); ++k) {
      Seat& s = room.seats[k];
      uint8_t command = 0;  // a gone seat's player stands still
      // Commands sent ahead still count after their seat's connection has gone; only then does it
      // give 0. A late seat whose last command was 10 (the bomb's 8 and a way of 2) gives 10 & 7 =
      // 2, and last stays 10.
      if (any && it->second.commands[k]) {
        command = s.last = *it->second.commands[k];
      } else if (s.connection) {
        command = s.last & kWayBits;  // a late seat goes on its way, but lays no bomb it did not press
      }
      set[k] = command;
      commands.push_back(command);
    }
    // Input drops frames already sent and each round removes the one it sends, so pending holds no
    // frame below frames.size().
    if (any) room.pending.erase(it);
    room.frames.push_back(set);
    Broadcast(room, json{{"t", "frame"}, {"f", next}, {"c", commands}}.dump());
  }
}

void RoomBook::Hash(Room& room, int seat, int frame, const std::string& hash) {
  // Trimming below drops the lowest frames first, so hashes for far-off frames would stay and push
  // out the ones being compared. With 100 frames sent and maxAhead at 240, 339 is the last one
  // taken.
  if (!room.started || frame >= static_cast<int>(room.frames.size()) + limits_.maxAhead) return;
  auto& seen = room.hashes[frame];
  for (const auto& [other, theirs] : seen) {
    if (other != seat && theirs != hash) {
      out_.Log("room " + room.code + ": the seats' games differ at frame " + std::to_string(frame));
      Broadcast(room, json{{"t", "desync"}, {"f", frame}}.dump());
      return CloseRoom(room.code, "the seats' games differ");
    }
  }
  if (seen.size() < room.seats.size()) seen.emplace_back(seat, hash);
  // Only the last few frames' checks are kept.
  while (room.hashes.size() > 16) room.hashes.erase(room.hashes.begin());
}

void RoomBook::Broadcast(const Room& room, const std::string& text) {
  for (const Seat& s : room.seats) {
    if (s.connection) out_.Send(*s.connection, text);
  }
}

void RoomBook::CloseRoom(const std::string& code, const std::string& why) {
  auto it = rooms_.find(code);
  if (it == rooms_.end()) return;
  out_.Log("room " + code + " closed: " + why + " (" + std::to_string(it->second.frames.size()) + " frames)");
  for (Seat& s : it->second.seats) {
    if (!s.connection) continue;
    // The network reports these connections to Left later; without a place they are passed over
    // there.
    places_.erase(*s.connection);
    out_.Close(*s.connection, 1000, why);
  }
  // Last, because code may be the room's own string, which goes with it.
  rooms_.erase(it);
}

void RoomBook::Left(ConnectionId who, Clock::time_point now) {
  auto at = places_.find(who);
  if (at == places_.end()) return;
  const Place place = at->second;
  places_.erase(at);
  auto it = rooms_.find(place.room);
  if (it == rooms_.end()) return;
  Room& room = it->second;
  Seat& seat = room.seats[static_cast<size_t>(place.seat)];
  if (seat.connection != who) return;
  seat.connection.reset();
  if (!room.started) {
    // Before the match a seat that goes is free again.
    seat = Seat{};
    out_.Log("room " + room.code + ": seat " + std::to_string(place.seat + 1) + " left");
  } else {
    // The seat stays taken and keeps its token, so that Rejoin can give it back to the same
    // player.
    out_.Log("room " + room.code + ": seat " + std::to_string(place.seat + 1) + " gone");
  }
  const bool anyone = std::any_of(room.seats.begin(), room.seats.end(), [](const Seat& s) { return s.connection.has_value(); });
  if (!anyone) {
    room.emptySince = now;
    return;
  }
  if (room.started) {
    Broadcast(room, json{{"t", "gone"}, {"seat", place.seat + 1}}.dump());
    Flush(room, now);  // the others need not wait for it
    if (room.over) CloseRoom(room.code, "the match is at its longest");
  } else {
    Lobby(room);
  }
}

void RoomBook::Tick(Clock::time_point now) {
  // Closing erases from rooms_, so the codes are gathered first and closed after the loop. The
  // continue above the second test keeps a code from being listed twice, which would make at()
  // throw once the room is closed.
  std::vector<std::string> empty;
  for (auto& [code, room] : rooms_) {
    if (room.emptySince && now - *room.emptySince >= limits_.emptyRoomKept) {
      empty.push_back(code);
      continue;
    }
    if (room.started) Flush(room, now);
    if (room.over) empty.push_back(code);
  }
  for (const std::string& code : empty) CloseRoom(code, rooms_.at(code).over ? "the match is at its longest" : "nobody is left");
}

}  // namespace gb::relay
