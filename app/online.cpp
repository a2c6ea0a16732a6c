/*
 * Keeps this player's game in step with the others through a relay: each game runs the same frames
 * with the same commands. JSON texts travel over a Link, built on the browser's WebSocket or on
 * Boost. Open starts the connection, and Poll leads it through measuring, seating and the lobby,
 * and for a comeback through catching up, until play begins. From then on each frame needs Await,
 * Give and Ran in that order. Take handles the incoming messages in both phases, and Over records
 * the first reason for an end.
 */
#include "app/online.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>  // before Boost.Asio, whose awaitable.hpp needs it

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/websocket.h>
#else
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#endif
#include <nlohmann/json.hpp>

#include "game/player/feedback.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace gb {

using Message = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Splits at the last colon, so a host may hold colons itself: "::1:8765" gives "::1" and 8765. The
// port is written only on success, but the host may already be changed when false is returned.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  // Five digits at most keep stol from overflowing; 65536 to 99999 still get this far and fail the
  // range test below.
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const long value = std::stol(digits);
  if (value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

namespace {

// The way takes the low three bits and the bomb the bit worth 8: way 2 with a bomb is 10, and
// Decode(10) gives both back. A stop without a bomb is 0, the code Started sends.
uint8_t Encode(const PlayerCommand& c) { return static_cast<uint8_t>(c.way | (c.bomb ? 8 : 0)); }
PlayerCommand Decode(int code) {
  PlayerCommand c;
  // The code comes from the network, so ways 5 to 7 are brought down to 4 and bits above the
  // bomb's are ignored: 15 becomes way 4 with a bomb.
  c.way = static_cast<uint8_t>(std::clamp(code & 7, 0, 4));
  c.bomb = (code & 8) != 0;
  return c;
}

// The false turns exceptions off, so broken JSON comes back as a discarded value. What passes is
// an object with a text in "t"; Take skips the rest without ending the match.
std::optional<Message> Parse(const std::string& text) {
  Message message = Message::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object() || !message.contains("t") || !message["t"].is_string()) return std::nullopt;
  return message;
}

}  // namespace

#ifdef __EMSCRIPTEN__

namespace {

// A page served over HTTPS may open only secure sockets (under Node: none).
EM_JS(int, PageIsSecure, (), {
  return typeof location === 'object' && location.protocol === 'https:' ? 1 : 0;
});

}  // namespace

// The page's own WebSocket (under Node too): its events come between the
// page's frames, so nothing here can wait for them.
struct OnlineMatch::Link {
  EMSCRIPTEN_WEBSOCKET_T socket = 0;
  // read holds texts that have come and wait to be taken; out holds texts sent before the socket
  // opened.
  std::deque<std::string> read, out;
  bool open = false, closed = false;
  std::string failure;

  // Only starts the connection; the callbacks report the rest later. They hold this object's plain
  // address, so a Link must not move while its socket lives.
  void Connect(const std::string& host, uint16_t port, const std::string& path) {
    const std::string url = std::string(PageIsSecure() ? "wss://" : "ws://") + host + ":" + std::to_string(port) + path;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
      closed = true;
      failure = "online: this browser cannot open a WebSocket";
      return;
    }
    emscripten_websocket_set_onopen_callback(socket, this, [](int, const EmscriptenWebSocketOpenEvent*, void* self) -> EM_BOOL {
      Link& link = *static_cast<Link*>(self);
      link.open = true;
      // Texts queued before the opening go out first and in their order; later ones are sent
      // directly.
      for (const std::string& text : link.out) emscripten_websocket_send_utf8_text(link.socket, text.c_str());
      link.out.clear();
      return EM_TRUE;
    });
    emscripten_websocket_set_onmessage_callback(socket, this, [](int, const EmscriptenWebSocketMessageEvent* event, void* self) -> EM_BOOL {
      // A text arrives with its closing zero.
      if (event->isText && event->numBytes > 0) {
        // For "{}" numBytes is 3 and two characters are kept. Binary messages are dropped.
        static_cast<Link*>(self)->read.emplace_back(reinterpret_cast<const char*>(event->data), event->numBytes - 1);
      }
      return EM_TRUE;
    });
    emscripten_websocket_set_onerror_callback(socket, this, [](int, const EmscriptenWebSocketErrorEvent*, void* self) -> EM_BOOL {
      Link& link = *static_cast<Link*>(self);
      // Only a failure to open gets this text. If an open connection breaks, Poll or Await words
      // the reason once closed is set.
      if (!link.open && link.failure.empty()) link.failure = "online: cannot reach the relay";
      return EM_TRUE;
    });
    emscripten_websocket_set_onclose_callback(socket, this, [](int, const EmscriptenWebSocketCloseEvent*, void* self) -> EM_BOOL {
      static_cast<Link*>(self)->closed = true;
      return EM_TRUE;
    });
  }
  ~Link() {
    if (socket > 0) {
      emscripten_websocket_close(socket, 1000, "");
      emscripten_websocket_delete(socket);
    }
  }
  void Send(std::string text) {
    if (closed) return;
    if (!open) {
      out.push_back(std::move(text));
      return;
    }
    emscripten_websocket_send_utf8_text(socket, text.c_str());
  }
  // Nothing to run here: the callbacks fill read after the caller has returned to the page's loop,
  // so the wait is not used.
  void Pump(std::chrono::milliseconds) {}
};

#else

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The connection to the relay, made and used without blocking: each Pump
// runs what has come, waiting at most as long as it is told. One read is
// always under way; what it reads waits in a queue until asked for. Writes
// go out one after the other (a read and a write may be under way together,
// never two writes).
struct OnlineMatch::Link {
  // Declared first, so it is built before the resolver and the stream that use it and destroyed
  // after them.
  asio::io_context io;
  tcp::resolver resolver{io};
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;
  std::deque<std::string> read, out;
  bool open = false, closed = false, writing = false;
  int events = 0;  // what has happened: a wait ends at the next
  std::string failure;

  // Resolving, connecting and the handshake each start in the handler of the step before, and a
  // failure in one ends the chain through failed. The handlers run only while Pump or Send runs
  // io, so Connect itself returns at once. They keep their own copies of host and path, because
  // the arguments are gone by then.
  void Connect(const std::string& host, uint16_t port, const std::string& path) {
    auto failed = [this, where = host + ":" + std::to_string(port)](const beast::error_code& code) {
      failure = "online: cannot reach the relay at " + where + " (" + code.message() + ")";
      closed = true;
      ++events;
    };
    resolver.async_resolve(host, std::to_string(port), [this, host, path, failed](beast::error_code resolved, tcp::resolver::results_type found) {
      if (resolved) return failed(resolved);
      asio::async_connect(ws.next_layer(), found, [this, host, path, failed](beast::error_code connected, const tcp::endpoint&) {
        if (connected) return failed(connected);
        // Turns off the gathering of small packets, which could hold a frame's short message back.
        ws.next_layer().set_option(tcp::no_delay(true), connected);
        ws.async_handshake(host, path, [this, failed](beast::error_code shaken) {
          if (shaken) return failed(shaken);
          ws.text(true);
          open = true;
          ++events;
          Read();
          if (!out.empty()) Write();
        });
      });
    });
  }
  ~Link() {
    beast::error_code ignored;
    // Closes the TCP socket directly, without the WebSocket closing handshake, so the destructor
    // does not wait for an answer.
    ws.next_layer().close(ignored);  // the relay hears the seat go
  }
  // Starts the next read from its own handler, so one stays pending until an error sets closed.
  void Read() {
    ws.async_read(buffer, [this](beast::error_code code, size_t) {
      ++events;
      if (code) {
        closed = true;
        return;
      }
      read.push_back(beast::buffers_to_string(buffer.data()));
      // Without this the next message would be added after the old one in the same buffer.
      buffer.consume(buffer.size());
      Read();
    });
  }
  // The poll gets the write going now instead of at the next Pump. It needs the restart, since an
  // io_context that has run out of work stops and would do nothing. It may also run a finished
  // read, so the read queue can grow during a Send.
  void Send(std::string text) {
    if (closed) return;
    out.push_back(std::move(text));
    if (open && !writing) Write();
    io.restart();
    io.poll();
  }
  void Write() {
    writing = true;
    // The buffer points into out.front(), so the text stays in the queue until the handler removes
    // it. Texts pushed meanwhile do not move it, as push_back on a deque keeps references to its
    // elements valid.
    ws.async_write(asio::buffer(out.front()), [this](beast::error_code code, size_t) {
      out.pop_front();
      writing = false;
      if (code) {
        closed = true;
        ++events;
        return;
      }
      if (!out.empty()) Write();
    });
  }
  // Runs what is ready first and waits only if that brought no event. Finished writes do not count
  // as events unless they fail, so sending does not cut the wait short.
  void Pump(std::chrono::milliseconds wait) {
    io.restart();
    const int before = events;
    io.poll();
    if (events != before || closed || wait.count() <= 0) return;
    const Clock::time_point until = Clock::now() + wait;
    io.restart();
    while (events == before && !closed && Clock::now() < until) io.run_one_for(until - Clock::now());
  }
};

#endif  // __EMSCRIPTEN__

namespace {

// How long each step of the way in may take.
constexpr auto kConnectTime = std::chrono::seconds(10);
// Holds for a whole stage, not for one message: the five pings together have to fit into it.
constexpr auto kAnswerTime = std::chrono::seconds(10);
// An odd number, so the sorted trips have a true middle one.
constexpr int kPings = 5;

}  // namespace

OnlineMatch::OnlineMatch() : link_(std::make_unique<Link>()) {}
// Defined here because destroying the unique_ptr needs the complete Link, which the header does
// not have to know.
OnlineMatch::~OnlineMatch() = default;

void OnlineMatch::Send(const std::string& text) { link_->Send(text); }

// Returns null only for an address or a --rejoin text of the wrong form. A relay that cannot be
// reached shows up later, when Poll returns kOver.
std::unique_ptr<OnlineMatch> OnlineMatch::Open(const OnlineOptions& options, std::string& error) {
  std::string host;
  uint16_t port = 0;
  if (!SplitHostPort(options.relay, host, port)) {
    error = "online: the relay's address \"" + options.relay + "\" is not HOST:PORT";
    return nullptr;
  }
  if (!options.rejoin.empty()) {
    const size_t a = options.rejoin.find(':'), b = options.rejoin.rfind(':');
    // Needs two different colons: "AB12:2:xyz" has them at 4 and 6, while "AB12:xyz" finds the
    // same one twice.
    if (a == std::string::npos || a == b) {
      error = "online: --rejoin: " + options.rejoin + " is not CODE:SEAT:TOKEN";
      return nullptr;
    }
  }
  std::unique_ptr<OnlineMatch> match(new OnlineMatch());
  match->options_ = options;
  match->stageSince_ = Clock::now();
  // The handshake's path says the room, so the relay hands the connection
  // to the part of it that holds the room: "/" for a new one, "/CODE" else.
  const std::string code = !options.join.empty() ? options.join : options.rejoin.substr(0, options.rejoin.find(':'));
  // With --make both join and rejoin are empty, so code is empty and the path stays "/".
  std::string path = "/";
  for (const char c : code) {
    if (std::isalnum(static_cast<unsigned char>(c))) path += c;  // nothing else goes into the path
  }
  match->link_->Connect(host, port, path);
  return match;
}

// The first reason stands: later calls change nothing. endedAt_ keeps the stage the match had
// reached.
void OnlineMatch::Over(std::string why) {
  if (stage_ == Stage::kOver) return;
  endedAt_ = stage_;
  stage_ = Stage::kOver;
  why_ = std::move(why);
}

// Drives the way in and has to be called again and again, as the time limits are checked only
// here. Once play has begun it does nothing more, and Await reads the messages instead.
OnlineMatch::Stage OnlineMatch::Poll(std::chrono::milliseconds wait) {
  if (stage_ == Stage::kOver || stage_ == Stage::kPlaying) return stage_;
  if (link_->read.empty()) link_->Pump(wait);
  while (!link_->read.empty() && stage_ != Stage::kOver && stage_ != Stage::kPlaying) {
    const std::string text = std::move(link_->read.front());
    link_->read.pop_front();
    if (!Take(text)) break;
  }
  if (stage_ == Stage::kOver || stage_ == Stage::kPlaying) return stage_;
  // Looked at only after the queue has been read, so a refusal sent just before the relay hangs up
  // is reported as the reason, not the closing.
  if (link_->closed) {
    Over(!link_->failure.empty() ? link_->failure : "online: the relay closed the connection");
    return stage_;
  }
  const Clock::time_point now = Clock::now();
  if (stage_ == Stage::kConnecting && link_->open) {
    stage_ = Stage::kMeasuring;
    stageSince_ = pingSent_ = now;
    Send(Message{{"t", "ping"}, {"n", 0}}.dump());
  }
  const auto limit = stage_ == Stage::kConnecting ? kConnectTime : kAnswerTime;
  // The lobby has no limit, because there the wait is for people.
  if (stage_ != Stage::kLobby && now - stageSince_ > limit) {
    Over(stage_ == Stage::kConnecting && !link_->failure.empty() ? link_->failure : "online: the relay did not answer in time");
  }
  return stage_;
}

// Kept in options_ as well, so a pick made before the lobby goes out when the room message
// arrives. On the wire it is held to 0 to 255: 300 is sent as 255.
void OnlineMatch::Pick(int pick) {
  options_.pick = pick;
  if (stage_ == Stage::kLobby) Send(Message{{"t", "pick"}, {"pick", std::clamp(pick, 0, 255)}}.dump());
}

void OnlineMatch::SetReady(bool ready) {
  options_.ready = ready;
  if (stage_ == Stage::kLobby) Send(Message{{"t", "ready"}, {"ready", ready}}.dump());
}

// The blocking way in, for a caller without a loop of its own. The 120 seconds cover everything,
// the lobby included, on top of the limits Poll keeps.
std::unique_ptr<OnlineMatch> OnlineMatch::Begin(const OnlineOptions& options, std::string& error) {
  std::unique_ptr<OnlineMatch> match = Open(options, error);
  if (!match) return nullptr;
  const Clock::time_point until = Clock::now() + std::chrono::seconds(120);
  bool told = false;
  while (match->Poll(std::chrono::milliseconds(100)) != Stage::kPlaying) {
    if (match->stage() == Stage::kOver) {
      error = match->problem();
      return nullptr;
    }
    // Told as soon as the code is known, so another player can join while this loop still waits.
    if (!told && !match->code().empty()) {
      told = true;
      match->Announce();
    }
    if (Clock::now() > until) {
      error = "online: the match did not begin in 120 s";
      return nullptr;
    }
  }
  // One Poll can take both the room and the start message and return kPlaying at once; the loop
  // body then never saw the code.
  if (!told) match->Announce();
  return match;
}

void OnlineMatch::Announce() const {
  std::printf("online: room %s seat %d of %d token %s\n", code_.c_str(), seat_, seats_, token_.c_str());
  std::printf("online: round trip %.1f ms, input delay %d frames\n", trip_, delay_);
  // Flushed, so a program reading the output through a pipe gets the code at once.
  std::fflush(stdout);
}

// Fills the delay's gap with stops. A new match with delay 3 sends frames 0 to 2, and Give then
// starts with frame 3. A comeback after 600 logged frames sends 600 to 602 and sets sentUpTo_ to
// 603, so Give stays silent until frame 600 is played.
void OnlineMatch::Started() {
  // The first frames' commands, before any was asked of the player: a stop.
  const int from = static_cast<int>(frames_.size());
  for (int f = from; f < from + delay_; ++f) Send(Message{{"t", "in"}, {"f", f}, {"c", 0}}.dump());
  sentUpTo_ = from + delay_;
  caughtUpAt_ = from;
  stage_ = Stage::kPlaying;
}

namespace {

// Players missing from the set keep the default command, and entries beyond the array are ignored.
// An entry that is not a number throws, which Take catches.
void Append(std::vector<FrameCommands>& frames, const Message& set) {
  FrameCommands commands{};
  for (size_t k = 0; k < set.size() && k < commands.size(); ++k) commands[k] = Decode(set[k].get<int>());
  frames.push_back(commands);
}

}  // namespace

// Acts on one message and returns false when it ended the match. A kind that does not fit the
// present stage is passed over. The try covers the whole body, so a missing field or one of the
// wrong type ends the match instead of leaving this method as an exception.
bool OnlineMatch::Take(const std::string& text) try {
  const std::optional<Message> message = Parse(text);
  if (!message) return true;
  const std::string kind = (*message)["t"];
  const Clock::time_point now = Clock::now();
  if (kind == "refused") {
    // The relay's bare reason is kept apart from the full sentence that Over stores.
    refusal_ = message->value("why", std::string());
    Over("online: the relay refused: " + message->value("why", std::string("no reason")));
    return false;
  }
  if (kind == "pong" && stage_ == Stage::kMeasuring) {
    // The round trip, by five pings: the input delay covers half of it and a frame more.
    trips_.push_back(std::chrono::duration<double, std::milli>(now - pingSent_).count());
    if (static_cast<int>(trips_.size()) < kPings) {
      pingSent_ = now;
      Send(Message{{"t", "ping"}, {"n", trips_.size()}}.dump());
      return true;
    }
    std::vector<double> sorted = trips_;
    std::sort(sorted.begin(), sorted.end());
    // The middle of the five, so one or two slow pings do not stretch the delay.
    trip_ = sorted[sorted.size() / 2];
    // A trip of 60 ms gives (30 + 8) / 16.67 = 2.28, rounded up to 3, plus 1: 4 frames. A trip of
    // 10 ms gives 2, and one of 500 ms would give 17 and is held to 15. A delay from the options
    // is used as it is.
    delay_ = options_.delay.value_or(std::clamp(static_cast<int>(std::ceil((trip_ / 2.0 + 8.0) / (1000.0 / 60.0))) + 1, 2, 15));
    if (!options_.make.empty()) {
      // rfind from position 0 tests the beginning only: a level whose name starts with "Arena3"
      // gets three seats, others two.
      const int seats = options_.make.rfind("Arena3", 0) == 0 ? 3 : 2;
      Send(Message{{"t", "make"}, {"seats", seats}, {"level", options_.make}}.dump());
    } else if (!options_.join.empty()) {
      Send(Message{{"t", "join"}, {"code", options_.join}}.dump());
    } else {
      // Open has already made sure of two colons: "AB12:2:xyz" is sent as code AB12, seat 2 and
      // token xyz.
      const size_t a = options_.rejoin.find(':'), b = options_.rejoin.rfind(':');
      Send(Message{{"t", "rejoin"},
                   {"code", options_.rejoin.substr(0, a)},
                   {"seat", std::atoi(options_.rejoin.substr(a + 1, b - a - 1).c_str())},
                   {"token", options_.rejoin.substr(b + 1)}}.dump());
    }
    stage_ = Stage::kSeating;
    stageSince_ = now;
  } else if (kind == "room" && stage_ == Stage::kSeating) {
    seat_ = (*message)["seat"];
    seats_ = (*message)["seats"];
    code_ = (*message)["code"];
    token_ = (*message)["token"];
    // The count comes from the relay, so it is held to 0 to 3 before it sizes the list; a negative
    // one would turn into a huge size.
    lobby_.assign(static_cast<size_t>(std::clamp(seats_, 0, 3)), LobbySeat{});
    stage_ = Stage::kLobby;
    stageSince_ = now;
    Debug::Log("online: seated in room " + code_ + ", seat " + std::to_string(seat_) + " of " + std::to_string(seats_) + ", input delay " +
               std::to_string(delay_) + " frames");
    // A comeback sends neither pick nor ready, since its match is already under way.
    if (options_.rejoin.empty()) {
      if (options_.pick > 0) Pick(options_.pick);
      if (options_.ready) SetReady(true);
    }
  } else if (kind == "lobby" && stage_ == Stage::kLobby) {
    const Message& seats = (*message)["seats"];
    for (size_t k = 0; k < seats.size() && k < lobby_.size(); ++k) {
      lobby_[k] = {seats[k]["taken"].get<bool>(), seats[k]["ready"].get<bool>(), seats[k]["pick"].get<int>()};
    }
  } else if (kind == "start" && stage_ == Stage::kLobby) {
    seed_ = (*message)["seed"];
    level_ = (*message)["level"];
    picks_.clear();
    if (message->contains("picks")) {
      for (const Message& pick : (*message)["picks"]) picks_.push_back(pick.get<int>());
    }
    if (!options_.rejoin.empty()) {
      stage_ = Stage::kCatchingUp;  // the match so far comes next
      stageSince_ = now;
    } else {
      Started();
    }
  } else if (kind == "log" && stage_ == Stage::kCatchingUp) {
    // The match so far, to be played through before this seat plays on.
    for (const Message& set : (*message)["frames"]) Append(frames_, set);
    // Comes after the log has been added, because Started counts frames_ to find where this seat
    // goes on.
    Started();
  } else if (kind == "frame") {
    // The place in frames_ is the frame's number, so only the next one may be added: with 120
    // frames held, 120 is taken and a repeated 119 is dropped.
    if ((*message)["f"].get<int>() == static_cast<int>(frames_.size())) Append(frames_, (*message)["c"]);
  } else if (kind == "desync") {
    // Marks this end as games that ran apart, which a caller can tell from a lost connection.
    parted_ = true;
    Over("online: the players' games differ at frame " + std::to_string((*message)["f"].get<int>()) + ": the match ends");
    return false;
  } else if (kind == "gone") {
    Debug::Log("online: player " + std::to_string((*message)["seat"].get<int>()) + " lost the connection");
  } else if (kind == "back") {
    Debug::Log("online: player " + std::to_string((*message)["seat"].get<int>()) + " is back");
  }
  return true;
} catch (const Message::exception&) {
  // A relay of another version, or not a relay at all: nothing read is trusted.
  Over("online: the relay sent a message this game cannot read: " + text.substr(0, 80));
  return false;
}

// Returns kYes once the commands of frame_ are there. On kNotYet the game has to hold still and
// ask again for the same frame, as running it without them would part it from the others.
OnlineMatch::Ready OnlineMatch::Await(std::chrono::milliseconds wait, std::string& error) {
  const Clock::time_point until = Clock::now() + wait;
  while (stage_ == Stage::kPlaying && static_cast<int>(frames_.size()) <= frame_) {
    if (link_->read.empty()) {
      const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
      link_->Pump(left);
    }
    if (link_->read.empty()) {
      // Tested only with an empty queue, so frames that came before the connection broke are still
      // played.
      if (link_->closed) {
        Over("online: the connection to the relay is lost");
        break;
      }
      if (Clock::now() >= until) return Ready::kNotYet;
      continue;
    }
    const std::string text = std::move(link_->read.front());
    link_->read.pop_front();
    Take(text);
  }
  if (stage_ != Stage::kPlaying) {
    error = why_;
    return Ready::kOver;
  }
  return Ready::kYes;
}

// Takes the commands gathered here and puts the relay's in their place, this seat's own included.
// With delay 3, what the player presses at frame 100 is sent for frame 103 and takes effect there
// in each game.
void OnlineMatch::Give(FrameCommands& commands) {
  // This seat's command goes out for the frame the delay puts it in; while a
  // comeback plays the match so far through, nothing is sent.
  const int target = frame_ + delay_;
  // sentUpTo_ lets each frame's command go out once, even if Give is called twice for a frame. The
  // seat test protects the index below.
  if (target >= sentUpTo_ && seat_ >= 1 && seat_ <= kCommandPlayers) {
    Send(Message{{"t", "in"}, {"f", target}, {"c", Encode(commands[static_cast<size_t>(seat_ - 1)])}}.dump());
    sentUpTo_ = target + 1;
  }
  // Holds after Await has said kYes; before that the commands would be left as they were gathered.
  if (frame_ < static_cast<int>(frames_.size())) commands = frames_[static_cast<size_t>(frame_)];
}

// Has to be called once after each frame run, because it moves frame_ on for Await and Give. A
// check goes out at frames 59, 119, 179 and so on, while the caller says the match is undecided.
void OnlineMatch::Ran(const Engine& engine, bool undecided) {
  if (undecided && frame_ % 60 == 59) {
    char hex[17];
    // Sixteen digits and the closing zero fill the 17 characters. As text, the 64 bits are not
    // rounded by a reader that keeps JSON numbers as doubles.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Check(engine)));
    Send(Message{{"t", "hash"}, {"f", frame_}, {"h", hex}}.dump());
  }
  ++frame_;
}

// Sums the game's state up in one number that has to come out equal in each player's game. What
// goes in and in which order is part of the agreement, so a change here makes games with and
// without it differ.
uint64_t OnlineMatch::Check(const Engine& engine) {
  auto mix = [](uint64_t& hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 1099511628211ull;
    }
  };
  constexpr uint64_t kStart = 1469598103934665603ull;
  // Each object at the top with everything under it; their order is each
  // game's own (what outlived the scenes before comes first), so the checks
  // of the tops are sorted before they are put together.
  std::vector<uint64_t> tops;
  // A stack instead of recursion: the last child pushed is visited first, which gives equal
  // results as long as the children stand in the same order in each game.
  std::vector<const GameObject*> stack;
  for (const GameObject* root : engine.roots()) {
    const std::string& name = root->name();
    // The screen, its passing sparks (drawn each by its own maths), an ad's
    // screen and the bots differ between the players' games by design.
    if (name == "Canvas" || name == "AdScreen" || name.rfind("Bot", 0) == 0 || root->GetComponent<Fade>()) continue;
    uint64_t hash = kStart;
    stack.assign(1, root);
    while (!stack.empty()) {
      const GameObject* o = stack.back();
      stack.pop_back();
      mix(hash, o->name().data(), o->name().size());
      const bool active = o->activeSelf();
      mix(hash, &active, sizeof active);
      // The raw bits of x and y go in, so the smallest rounding difference changes the result. The
      // height z is left out.
      const Vector3 at = o->transform.position();
      mix(hash, &at.x, sizeof at.x);
      mix(hash, &at.y, sizeof at.y);
      for (const GameObject* child : o->children()) stack.push_back(child);
    }
    tops.push_back(hash);
  }
  std::sort(tops.begin(), tops.end());
  uint64_t hash = kStart;
  const uint64_t draws = Random::draws();
  // The draws of the shared random generator count too, so a difference there shows even while the
  // objects still agree.
  mix(hash, &draws, sizeof draws);
  mix(hash, tops.data(), tops.size() * sizeof(uint64_t));
  return hash;
}

}  // namespace gb
