// The relay on loopback: a match through real sockets, and what it does to
// a connection that breaks its rules while the other rooms go on.

#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "relay/server.h"
#include "tests/relay/running_relay.h"

namespace gb::relay {
namespace {

using testing::RunningRelay;

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;


// A player's connection; every wait is bounded.
class Client {
 public:
  // The handshake's path names the room to join ("/CODE"), or none for a new one.
  explicit Client(uint16_t port, const std::string& path = "/") : ws_(io_) {
    tcp::resolver resolver(io_);
    asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
    ws_.handshake("127.0.0.1", path);
  }
  void Send(const json& message) { SendText(message.dump()); }
  void SendText(const std::string& text) {
    beast::error_code ignored;
    ws_.write(asio::buffer(text), ignored);
  }
  // The next message, or nothing once the connection is closed or the wait is over.
  std::optional<json> Next(std::chrono::milliseconds wait = std::chrono::milliseconds(3000)) {
    beast::flat_buffer buffer;
    std::optional<beast::error_code> result;
    ws_.async_read(buffer, [&result](beast::error_code failed, size_t) { result = failed; });
    io_.restart();
    io_.run_for(wait);
    if (!result) {
      beast::get_lowest_layer(ws_).cancel();
      io_.restart();
      io_.run();
      return std::nullopt;
    }
    if (*result) return std::nullopt;
    return json::parse(beast::buffers_to_string(buffer.data()));
  }
  // The next message of that kind (others skipped).
  std::optional<json> Next(const std::string& kind) {
    for (int i = 0; i < 10000; ++i) {
      std::optional<json> m = Next();
      if (!m || (*m)["t"] == kind) return m;
    }
    return std::nullopt;
  }
  // Reads until the relay closes the connection; its close code (0 if it
  // did not) and reason.
  std::pair<int, std::string> ClosedWith() {
    for (int i = 0; i < 10000 && Next(); ++i) {
    }
    return {ws_.reason().code, std::string(ws_.reason().reason.c_str())};
  }

 private:
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

// Two clients seated in one room, its match begun.
std::pair<std::unique_ptr<Client>, std::unique_ptr<Client>> Match(uint16_t port) {
  auto a = std::make_unique<Client>(port);
  a->Send({{"t", "make"}, {"seats", 2}, {"level", "Arena2.1"}});
  const std::string code = (*a->Next("room"))["code"];
  auto b = std::make_unique<Client>(port, "/" + code);
  b->Send({{"t", "join"}, {"code", code}});
  EXPECT_TRUE(b->Next("room"));
  a->Send({{"t", "ready"}, {"ready", true}});
  b->Send({{"t", "ready"}, {"ready", true}});
  EXPECT_TRUE(a->Next("start"));
  EXPECT_TRUE(b->Next("start"));
  return {std::move(a), std::move(b)};
}

// On a relay of one thread, and on one of three whose rooms are spread over
// them (each room's players reach its thread by the code in their handshake).
TEST(Relay, TwoPlayersGetTheSameFramesThroughTheSockets) {
  for (const int shards : {1, 3}) {
    SCOPED_TRACE(shards);
    Settings settings;
    settings.shards = shards;
    RunningRelay relay(settings);
    std::vector<std::pair<std::unique_ptr<Client>, std::unique_ptr<Client>>> matches;
    for (int m = 0; m < 4; ++m) matches.push_back(Match(relay.port()));
    for (auto& [a, b] : matches) {
      for (int f = 0; f < 60; ++f) {
        a->Send({{"t", "in"}, {"f", f}, {"c", f % 5}});
        b->Send({{"t", "in"}, {"f", f}, {"c", (f * 3) % 13}});
      }
      for (int f = 0; f < 60; ++f) {
        const std::optional<json> fa = a->Next("frame"), fb = b->Next("frame");
        ASSERT_TRUE(fa && fb) << "frame " << f;
        EXPECT_EQ(*fa, *fb);
        EXPECT_EQ((*fa)["f"], f);
        EXPECT_EQ((*fa)["c"], json::array({f % 5, (f * 3) % 13}));
      }
    }
  }
}

TEST(Relay, AConnectionThatBreaksTheRulesIsClosedAndTheOtherRoomsGoOn) {
  Settings settings;
  settings.handshake = std::chrono::seconds(1);
  RunningRelay relay(settings);
  auto [a, b] = Match(relay.port());
  struct Case {
    std::function<void(Client&)> send;
    int code;
    std::string why;
  };
  const Case cases[] = {
      {[](Client& c) { c.SendText(std::string(5000, 'x')); }, 1009, ""},
      {[](Client& c) { c.SendText("{\"t\": \"make\", \"seats\": "); }, kCloseMalformed, "not a message of the relay"},
      {[](Client& c) {
         c.Send({{"t", "make"}, {"seats", 2}, {"level", "Arena2.1"}});
         for (int i = 0; i < 2000; ++i) c.Send({{"t", "pick"}, {"pick", i % 50}});
       },
       kClosePolicy, "too many messages"},
      {[](Client&) {}, kClosePolicy, "no room asked for in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Client hostile(relay.port());
    c.send(hostile);
    const auto [code, why] = hostile.ClosedWith();
    EXPECT_EQ(code, c.code);
    if (!c.why.empty()) {
      EXPECT_EQ(why, c.why);
    }
  }
  // A handshake that would have the relay hold more than a message's worth
  // before it knows the room: a long head, or a body. It is closed unanswered.
  const std::string upgrade = "GET / HTTP/1.1\r\nHost: relay\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
  for (const std::string& request : {upgrade + "X-Filler: " + std::string(8000, 'x') + "\r\n\r\n",
                                     upgrade + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'x')}) {
    asio::io_context io;
    tcp::socket raw(io);
    raw.connect({asio::ip::make_address("127.0.0.1"), relay.port()});
    beast::error_code failed;
    asio::write(raw, asio::buffer(request), failed);
    std::string answer(64, '\0');
    const size_t got = raw.read_some(asio::buffer(answer), failed);
    EXPECT_TRUE(failed) << "answered: " << answer.substr(0, got);
  }
  a->Send({{"t", "in"}, {"f", 0}, {"c", 1}});
  b->Send({{"t", "in"}, {"f", 0}, {"c", 2}});
  const std::optional<json> frame = a->Next("frame");
  ASSERT_TRUE(frame) << "the match goes on";
  EXPECT_EQ((*frame)["c"], json::array({1, 2}));
}

}  // namespace
}  // namespace gb::relay
