#include "app/online.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>  // before Boost.Asio, whose awaitable.hpp needs it

#ifndef __EMSCRIPTEN__
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#endif
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace gb {

using Message = nlohmann::json;
using Clock = std::chrono::steady_clock;

bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const long value = std::stol(digits);
  if (value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

namespace {

uint8_t Encode(const PlayerCommand& c) { return static_cast<uint8_t>(c.way | (c.bomb ? 8 : 0)); }
PlayerCommand Decode(int code) {
  PlayerCommand c;
  c.way = static_cast<uint8_t>(std::clamp(code & 7, 0, 4));
  c.bomb = (code & 8) != 0;
  return c;
}

std::optional<Message> Parse(const std::string& text) {
  Message message = Message::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object() || !message.contains("t") || !message["t"].is_string()) return std::nullopt;
  return message;
}

}  // namespace

#ifdef __EMSCRIPTEN__

// The browser build has no connection to a relay yet.
struct OnlineMatch::Link {
  bool closed = true;
  void Send(const Message&) {}
  std::optional<std::string> Next(std::chrono::milliseconds, bool& timedOut) {
    timedOut = false;
    return std::nullopt;
  }
};

OnlineMatch::OnlineMatch() : link_(std::make_unique<Link>()) {}
OnlineMatch::~OnlineMatch() = default;

std::unique_ptr<OnlineMatch> OnlineMatch::Begin(const OnlineOptions&, std::string& error) {
  error = "online: the browser build plays no online match yet";
  return nullptr;
}

#else

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The connection to the relay; every wait is bounded. One read is always
// under way; what it reads waits in a queue until asked for.
struct OnlineMatch::Link {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;
  std::deque<std::string> read;
  bool closed = false;
  bool reading = false;

  bool Connect(const std::string& host, uint16_t port, std::string& error) {
    beast::error_code failed;
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, std::to_string(port), failed);
    if (!failed) asio::connect(ws.next_layer(), found, failed);
    if (!failed) ws.next_layer().set_option(tcp::no_delay(true), failed);
    if (!failed) ws.handshake(host, "/", failed);
    if (failed) {
      error = "online: cannot reach the relay at " + host + ":" + std::to_string(port) + " (" + failed.message() + ")";
      return false;
    }
    ws.text(true);
    Read();
    return true;
  }
  void Read() {
    reading = true;
    ws.async_read(buffer, [this](beast::error_code failed, size_t) {
      reading = false;
      if (failed) {
        closed = true;
        return;
      }
      read.push_back(beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
      Read();
    });
  }
  // Writes go out one after the other, on the same turns of the loop as the
  // reads (a read and a write may be under way together, never two writes).
  std::deque<std::string> out;
  bool writing = false;
  void Send(const Message& message) {
    if (closed) return;
    out.push_back(message.dump());
    if (!writing) Write();
    io.restart();
    io.poll();
  }
  void Write() {
    writing = true;
    ws.async_write(asio::buffer(out.front()), [this](beast::error_code failed, size_t) {
      out.pop_front();
      writing = false;
      if (failed) {
        closed = true;
        return;
      }
      if (!out.empty()) Write();
    });
  }
  // The next message; nothing when the wait is over (timedOut) or the connection closed.
  std::optional<std::string> Next(std::chrono::milliseconds wait, bool& timedOut) {
    timedOut = false;
    io.restart();
    io.poll();
    if (read.empty() && !closed) {
      io.restart();
      const Clock::time_point until = Clock::now() + wait;
      while (read.empty() && !closed && Clock::now() < until) io.run_one_for(until - Clock::now());
    }
    if (!read.empty()) {
      std::string next = std::move(read.front());
      read.pop_front();
      return next;
    }
    timedOut = !closed;
    return std::nullopt;
  }
};

OnlineMatch::OnlineMatch() : link_(std::make_unique<Link>()) {}
OnlineMatch::~OnlineMatch() {
  beast::error_code ignored;
  if (link_) link_->ws.next_layer().close(ignored);  // the relay hears the seat go
}


std::unique_ptr<OnlineMatch> OnlineMatch::Begin(const OnlineOptions& options, std::string& error) try {
  std::string host;
  uint16_t port = 0;
  if (!SplitHostPort(options.relay, host, port)) {
    error = "online: --relay: " + options.relay + " is not HOST:PORT";
    return nullptr;
  }
  std::unique_ptr<OnlineMatch> match(new OnlineMatch());
  Link& link = *match->link_;
  if (!link.Connect(host, port, error)) return nullptr;
  // Waits for a message of one of the kinds; the others are kept for later
  // only when they are frames.
  auto expect = [&](std::initializer_list<const char*> kinds, std::chrono::milliseconds wait) -> std::optional<Message> {
    const Clock::time_point until = Clock::now() + wait;
    while (Clock::now() < until) {
      bool timedOut = false;
      const auto text = link.Next(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()), timedOut);
      if (!text) break;
      const std::optional<Message> message = Parse(*text);
      if (!message) continue;
      const std::string kind = (*message)["t"];
      if (kind == "refused") {
        error = "online: the relay refused: " + (*message).value("why", std::string("no reason"));
        return std::nullopt;
      }
      for (const char* k : kinds) {
        if (kind == k) return message;
      }
    }
    if (error.empty()) error = link.closed ? "online: the relay closed the connection" : "online: the relay did not answer in time";
    return std::nullopt;
  };

  // The round trip, by five pings: the input delay covers half of it and a frame more.
  std::vector<double> trips;
  for (int n = 0; n < 5; ++n) {
    const Clock::time_point sent = Clock::now();
    link.Send({{"t", "ping"}, {"n", n}});
    if (!expect({"pong"}, std::chrono::seconds(5))) return nullptr;
    trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  std::sort(trips.begin(), trips.end());
  const double trip = trips[trips.size() / 2];
  match->delay_ = options.delay.value_or(std::clamp(static_cast<int>(std::ceil((trip / 2.0 + 8.0) / (1000.0 / 60.0))) + 1, 2, 15));

  if (!options.make.empty()) {
    const int seats = options.make.rfind("Arena3", 0) == 0 ? 3 : 2;
    link.Send({{"t", "make"}, {"seats", seats}, {"level", options.make}});
  } else if (!options.join.empty()) {
    link.Send({{"t", "join"}, {"code", options.join}});
  } else {
    const size_t a = options.rejoin.find(':'), b = options.rejoin.rfind(':');
    if (a == std::string::npos || a == b) {
      error = "online: --rejoin: " + options.rejoin + " is not CODE:SEAT:TOKEN";
      return nullptr;
    }
    link.Send({{"t", "rejoin"}, {"code", options.rejoin.substr(0, a)}, {"seat", std::atoi(options.rejoin.substr(a + 1, b - a - 1).c_str())},
               {"token", options.rejoin.substr(b + 1)}});
  }
  const std::optional<Message> room = expect({"room"}, std::chrono::seconds(10));
  if (!room) return nullptr;
  match->seat_ = (*room)["seat"];
  match->seats_ = (*room)["seats"];
  match->code_ = (*room)["code"];
  // What the other players need to come in, and this seat's way back.
  std::printf("online: room %s seat %d of %d token %s\n", (*room)["code"].get<std::string>().c_str(), match->seat_,
              match->seats_, (*room)["token"].get<std::string>().c_str());
  std::printf("online: round trip %.1f ms, input delay %d frames\n", trip, match->delay_);
  std::fflush(stdout);
  Debug::Log("online: room " + (*room)["code"].get<std::string>() + ", seat " + std::to_string(match->seat_) + " of " +
             std::to_string(match->seats_) + ", input delay " + std::to_string(match->delay_) + " frames");
  if (options.rejoin.empty()) link.Send({{"t", "ready"}, {"ready", true}});
  const std::optional<Message> start = expect({"start"}, std::chrono::seconds(120));
  if (!start) return nullptr;
  match->seed_ = (*start)["seed"];
  match->level_ = (*start)["level"];
  if (!options.rejoin.empty()) {
    // The match so far, to be played through before this seat plays on.
    const std::optional<Message> log = expect({"log"}, std::chrono::seconds(10));
    if (!log) return nullptr;
    for (const Message& set : (*log)["frames"]) {
      FrameCommands commands{};
      for (size_t k = 0; k < set.size() && k < commands.size(); ++k) commands[k] = Decode(set[k].get<int>());
      match->frames_.push_back(commands);
    }
  }
  // The first frames' commands, before any was asked of the player: a stop.
  const int from = static_cast<int>(match->frames_.size());
  for (int f = from; f < from + match->delay_; ++f) link.Send({{"t", "in"}, {"f", f}, {"c", 0}});
  match->sentUpTo_ = from + match->delay_;
  match->caughtUpAt_ = from;
  return match;
} catch (const Message::exception&) {
  error = "online: the relay answered with a message this game cannot read";
  return nullptr;
}

#endif  // __EMSCRIPTEN__

bool OnlineMatch::Take(const std::string& text, std::string& error) try {
  const std::optional<Message> message = Parse(text);
  if (!message) return true;
  const std::string kind = (*message)["t"];
  if (kind == "frame") {
    const Message& set = (*message)["c"];
    FrameCommands commands{};
    for (size_t k = 0; k < set.size() && k < commands.size(); ++k) commands[k] = Decode(set[k].get<int>());
    if ((*message)["f"].get<int>() == static_cast<int>(frames_.size())) frames_.push_back(commands);
  } else if (kind == "desync") {
    error = "online: the players' games differ at frame " + std::to_string((*message)["f"].get<int>()) + ": the match ends";
    parted_ = true;
    return false;
  } else if (kind == "gone") {
    Debug::Log("online: player " + std::to_string((*message)["seat"].get<int>()) + " lost the connection");
  } else if (kind == "back") {
    Debug::Log("online: player " + std::to_string((*message)["seat"].get<int>()) + " is back");
  }
  return true;
} catch (const Message::exception&) {
  // A relay of another version, or not a relay at all: nothing read is trusted.
  error = "online: the relay sent a message this game cannot read: " + text.substr(0, 80);
  return false;
}

OnlineMatch::Ready OnlineMatch::Await(std::chrono::milliseconds wait, std::string& error) {
  if (over_) {
    error = why_;
    return Ready::kOver;
  }
  const Clock::time_point until = Clock::now() + wait;
  while (static_cast<int>(frames_.size()) <= frame_) {
    bool timedOut = false;
    const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
    const std::optional<std::string> text = link_->Next(left, timedOut);
    if (!text) {
      if (timedOut) return Ready::kNotYet;
      over_ = true;
      why_ = error = "online: the connection to the relay is lost";
      return Ready::kOver;
    }
    if (!Take(*text, error)) {
      over_ = true;
      why_ = error;
      return Ready::kOver;
    }
  }
  return Ready::kYes;
}

void OnlineMatch::Give(FrameCommands& commands) {
  // This seat's command goes out for the frame the delay puts it in; while a
  // comeback plays the match so far through, nothing is sent.
  const int target = frame_ + delay_;
  if (target >= sentUpTo_ && seat_ >= 1 && seat_ <= kCommandPlayers) {
    link_->Send({{"t", "in"}, {"f", target}, {"c", Encode(commands[static_cast<size_t>(seat_ - 1)])}});
    sentUpTo_ = target + 1;
  }
  if (frame_ < static_cast<int>(frames_.size())) commands = frames_[static_cast<size_t>(frame_)];
}

void OnlineMatch::Ran(const Engine& engine) {
  if (frame_ % 60 == 59) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Check(engine)));
    link_->Send({{"t", "hash"}, {"f", frame_}, {"h", hex}});
  }
  ++frame_;
}

uint64_t OnlineMatch::Check(const Engine& engine) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 1099511628211ull;
    }
  };
  const uint64_t draws = Random::draws();
  mix(&draws, sizeof draws);
  std::vector<const GameObject*> stack;
  for (const GameObject* root : engine.roots()) {
    const std::string& name = root->name();
    // The screen and the bots differ between the players' games by design.
    if (name == "Canvas" || name.rfind("Bot", 0) == 0) continue;
    stack.push_back(root);
  }
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    mix(o->name().data(), o->name().size());
    const bool active = o->activeSelf();
    mix(&active, sizeof active);
    const Vector3 at = o->transform.position();
    mix(&at.x, sizeof at.x);
    mix(&at.y, sizeof at.y);
    for (const GameObject* child : o->children()) stack.push_back(child);
  }
  return hash;
}

}  // namespace gb
