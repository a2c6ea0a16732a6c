// Online matches end to end on loopback: the relay on a thread of the test,
// each player a headless game of its own (a bot on its seat), in real time.
// The players' games must end the same: their dumps agree but for what is
// each screen's own (the canvas, the local bot, the log).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <stdexcept>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "relay/server.h"
#include "tests/relay/running_relay.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;


// A headless game as its own process, its output in a file.
struct Player {
  pid_t pid = -1;
  std::string out, dump;
};

Player Start(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
  Player p{-1, dir.File(name + ".out"), dir.File(name + ".json")};
  args.insert(args.begin(), {GRIDBLAST_BINARY, "--headless", "--bot", "--prefs", dir.File(name + ".db"), "--dump", p.dump});
  p.pid = fork();
  if (p.pid == 0) {
    FILE* out = std::freopen(p.out.c_str(), "w", stdout);
    (void)out;
    dup2(fileno(stdout), 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return p;
}

// The line of the player's output that starts with prefix (waiting for it).
std::string LineOf(const Player& p, const std::string& prefix) {
  for (int i = 0; i < 200; ++i) {
    const std::string text = ReadBytes(p.out);
    if (const size_t at = text.find(prefix); at != std::string::npos) return text.substr(at, text.find('\n', at) - at);
    std::this_thread::sleep_for(50ms);
  }
  return "";
}

// "online: room CODE seat S of N token T": the code and the token.
std::pair<std::string, std::string> RoomOf(const Player& p) {
  std::istringstream in(LineOf(p, "online: room "));
  std::string online, room, code, seatWord, seat, of, seats, tokenWord, token;
  in >> online >> room >> code >> seatWord >> seat >> of >> seats >> tokenWord >> token;
  return {code, token};
}

int Finish(Player& p) {
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(p.pid, &status, WNOHANG) == p.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(50ms);
  }
  kill(p.pid, SIGKILL);
  waitpid(p.pid, nullptr, 0);
  return -2;
}

// The dump less what is each player's own: the canvas, the bots, the log;
// its objects in one order (what outlived the scenes before comes first in
// each game, and a comeback built the arena again).
json Shared(const std::string& path) {
  json dump = json::parse(ReadBytes(path));
  std::vector<std::string> kept;
  for (const json& o : dump["objects"]) {
    const std::string p = o["path"];
    if (p.rfind("Canvas", 0) == 0 || p.rfind("Bot", 0) == 0) continue;
    kept.push_back(o.dump());
  }
  std::sort(kept.begin(), kept.end());
  json objects = json::array();
  for (const std::string& o : kept) objects.push_back(json::parse(o));
  dump["objects"] = objects;
  dump.erase("log");
  return dump;
}

// A line between the players and the relay: each way 75 ms, give or take
// 15, in order (as TCP keeps it); or, fast, a line that can be cut.
class SlowLine {
 public:
  explicit SlowLine(uint16_t to, bool slow = true) : to_(to), slow_(slow) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(listener_, 8);
    socklen_t size = sizeof at;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    accepter_ = std::thread([this] {
      for (;;) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        const int relay = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in there{};
        there.sin_family = AF_INET;
        there.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        there.sin_port = htons(to_);
        if (connect(relay, reinterpret_cast<sockaddr*>(&there), sizeof there) != 0) {
          close(client);
          continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        sockets_.push_back(client);
        sockets_.push_back(relay);
        pumps_.emplace_back([this, client, relay] { Pump(client, relay, 1, slow_); });
        pumps_.emplace_back([this, client, relay] { Pump(relay, client, 2, slow_); });
      }
    });
  }
  ~SlowLine() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    accepter_.join();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int s : sockets_) shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : pumps_) t.join();
    for (int s : sockets_) close(s);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Every connection through the line goes at once, both ways (a phone
  // that lost its network); new ones come through again.
  void Cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int s : sockets_) shutdown(s, SHUT_RDWR);
  }

 private:
  // Bytes from one end to the other, each read held 60 to 90 ms on a slow line.
  static void Pump(int from, int to, unsigned seed, bool slow) {
    std::mt19937 jitter(seed);
    struct Held {
      std::chrono::steady_clock::time_point due;
      std::string bytes;
    };
    std::deque<Held> line;
    std::mutex m;
    std::condition_variable moved;
    bool over = false;
    std::thread writer([&] {
      std::unique_lock<std::mutex> lock(m);
      for (;;) {
        moved.wait(lock, [&] { return over || !line.empty(); });
        if (line.empty()) return;
        Held next = std::move(line.front());
        line.pop_front();
        lock.unlock();
        std::this_thread::sleep_until(next.due);
        if (send(to, next.bytes.data(), next.bytes.size(), MSG_NOSIGNAL) < 0) return;
        lock.lock();
      }
    });
    std::chrono::steady_clock::time_point last{};
    char buffer[4096];
    for (;;) {
      const ssize_t got = recv(from, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      const auto due = std::max(last, std::chrono::steady_clock::now() + std::chrono::milliseconds(slow ? 60 + jitter() % 31 : 0));
      last = due;
      std::lock_guard<std::mutex> lock(m);
      line.push_back({due, std::string(buffer, static_cast<size_t>(got))});
      moved.notify_one();
    }
    {
      std::lock_guard<std::mutex> lock(m);
      over = true;
      moved.notify_one();
    }
    writer.join();
    shutdown(to, SHUT_WR);
  }

  uint16_t to_, port_ = 0;
  bool slow_ = true;
  int listener_ = -1;
  std::thread accepter_;
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> pumps_;
};

TEST(Online, TwoOrThreePlayersThroughTheRelayEndTheSameMatch) {
  RunningRelay relay;
  for (const auto& [arena, seats] : {std::pair{"Arena2.1", 2}, std::pair{"Arena3.1", 3}}) {
    SCOPED_TRACE(arena);
    TempDir dir;
    std::vector<Player> players;
    players.push_back(Start(dir, "p1", {"--relay", relay.address(), "--make", arena, "--seconds", "4"}));
    const std::string code = RoomOf(players[0]).first;
    ASSERT_FALSE(code.empty()) << ReadBytes(players[0].out);
    for (int k = 2; k <= seats; ++k) {
      players.push_back(Start(dir, "p" + std::to_string(k), {"--relay", relay.address(), "--join", code, "--seconds", "4"}));
    }
    for (Player& p : players) ASSERT_EQ(Finish(p), 0) << ReadBytes(p.out);
    EXPECT_NE(LineOf(players[1], "online: round trip"), "") << "the input delay is shown";
    const json first = Shared(players[0].dump);
    EXPECT_EQ(first["time"]["frames"], 240);
    for (size_t k = 1; k < players.size(); ++k) EXPECT_TRUE(Shared(players[k].dump) == first) << "player " << k + 1 << "'s game differs";
  }
}

TEST(Online, APlayerWhoDropsComesBackWithTheCodeAndEndsTheSame) {
  RunningRelay relay;
  TempDir dir;
  Player one = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "5"});
  const std::string code = RoomOf(one).first;
  ASSERT_FALSE(code.empty()) << ReadBytes(one.out);
  Player two = Start(dir, "p2", {"--relay", relay.address(), "--join", code, "--seconds", "5"});
  const std::string token = RoomOf(two).second;
  ASSERT_FALSE(token.empty()) << ReadBytes(two.out);
  std::this_thread::sleep_for(2s);
  kill(two.pid, SIGKILL);  // the phone's connection goes in the middle of the match
  waitpid(two.pid, nullptr, 0);
  std::this_thread::sleep_for(500ms);
  Player back = Start(dir, "p2b", {"--relay", relay.address(), "--rejoin", code + ":2:" + token, "--seconds", "5"});
  ASSERT_EQ(Finish(back), 0) << ReadBytes(back.out);
  ASSERT_EQ(Finish(one), 0) << ReadBytes(one.out);
  EXPECT_TRUE(Shared(back.dump) == Shared(one.dump)) << "the comeback's game differs";
  EXPECT_NE(ReadBytes(one.dump).find("online: player 2 lost the connection"), std::string::npos);
  EXPECT_NE(ReadBytes(one.dump).find("online: player 2 is back"), std::string::npos);
}

// A player makes the room in the menu (ONLINE, an arena, and READY once
// the friend is in); the friend joins with the code the room shows. The
// relay checks both games every second: a match that plays on to its end
// without "differ" is the same on both.
TEST(Online, ARoomMadeInTheMenuPlaysItsArenaWithAFriendWhoJoinedByItsCode) {
  RunningRelay relay;
  TempDir dir;
  WriteBytes(dir.File("lobby.txt"),
             "at 0.2 click Canvas/Skip\n"
             "at 0.6 click Canvas/Roads/Arena\n"
             "at 1.0 click Canvas/Roads/ArenaChoices/Online\n"
             "at 1.2 click Canvas/OnlineChoose/Card/Arena21\n"
             "at 4.0 click Canvas/OnlineRoom/Card/Ready\n");
  Player one = Start(dir, "p1", {"--relay", relay.address(), "--scene", "Menu", "--script", dir.File("lobby.txt"), "--seconds", "6"});
  const std::string code = RoomOf(one).first;
  ASSERT_FALSE(code.empty()) << ReadBytes(one.out);
  Player two = Start(dir, "p2", {"--relay", relay.address(), "--join", code, "--seconds", "4"});
  ASSERT_EQ(Finish(two), 0) << ReadBytes(two.out);
  ASSERT_EQ(Finish(one), 0) << ReadBytes(one.out);
  for (const Player* p : {&one, &two}) {
    const json dump = json::parse(ReadBytes(p->dump));
    EXPECT_EQ(dump["scene"]["name"], "Arena2.1");
    EXPECT_EQ(ReadBytes(p->out).find("differ"), std::string::npos) << ReadBytes(p->out);
  }
  EXPECT_EQ(json::parse(ReadBytes(two.dump))["time"]["frames"], 240) << "the friend played the match from its first frame";
}

// A phone's network goes in the middle of the match: its card offers
// REJOIN, and the seat comes back, plays the match so far through and ends
// the same as the other player.
TEST(Online, APlayerWhoseConnectionWentComesBackFromTheCardAndEndsTheSame) {
  RunningRelay relay;
  SlowLine line(relay.port(), false);
  TempDir dir;
  Player one = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "7"});
  const std::string code = RoomOf(one).first;
  ASSERT_FALSE(code.empty()) << ReadBytes(one.out);
  WriteBytes(dir.File("back.txt"), "at 3.5 click Canvas/PanelOffline/Card/Rejoin\n");
  Player two = Start(dir, "p2", {"--relay", line.address(), "--join", code, "--script", dir.File("back.txt"), "--seconds", "7"});
  ASSERT_NE(LineOf(two, "online: round trip"), "");
  std::this_thread::sleep_for(2s);
  line.Cut();
  ASSERT_EQ(Finish(two), 0) << ReadBytes(two.out);
  ASSERT_EQ(Finish(one), 0) << ReadBytes(one.out);
  EXPECT_TRUE(Shared(two.dump) == Shared(one.dump)) << "the comeback's game differs";
  EXPECT_NE(ReadBytes(one.dump).find("online: player 2 is back"), std::string::npos);
}

// The back key in a shared match asks before leaving, and the match goes
// on under the question; LEAVE takes the player to the menu, and the other
// player's match goes on without them.
TEST(Online, TheBackKeyAsksBeforeLeavingAndTheOthersPlayOn) {
  RunningRelay relay;
  TempDir dir;
  Player one = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "4"});
  const std::string code = RoomOf(one).first;
  ASSERT_FALSE(code.empty()) << ReadBytes(one.out);
  WriteBytes(dir.File("leave.txt"), "at 1.0 key escape\nat 2.0 click Canvas/PanelLeaveMatch/Card/Leave\n");
  Player two = Start(dir, "p2", {"--relay", relay.address(), "--join", code, "--script", dir.File("leave.txt"), "--seconds", "3"});
  ASSERT_EQ(Finish(two), 0) << ReadBytes(two.out);
  ASSERT_EQ(Finish(one), 0) << ReadBytes(one.out);
  const json left = json::parse(ReadBytes(two.dump));
  EXPECT_EQ(left["scene"]["name"], "Menu");
  const json stayed = json::parse(ReadBytes(one.dump));
  EXPECT_EQ(stayed["scene"]["name"], "Arena2.1");
  EXPECT_EQ(stayed["time"]["frames"], 240) << "the match went on without the player who left";
  EXPECT_NE(ReadBytes(one.dump).find("online: player 2 lost the connection"), std::string::npos);
}

TEST(Online, ASlowLineWithJitterStillEndsTheSameWithALongerInputDelay) {
  RunningRelay relay;
  SlowLine line(relay.port());
  TempDir dir;
  Player one = Start(dir, "p1", {"--relay", line.address(), "--make", "Arena2.1", "--seconds", "3"});
  const std::string code = RoomOf(one).first;
  ASSERT_FALSE(code.empty()) << ReadBytes(one.out);
  Player two = Start(dir, "p2", {"--relay", line.address(), "--join", code, "--seconds", "3"});
  ASSERT_EQ(Finish(one), 0) << ReadBytes(one.out);
  ASSERT_EQ(Finish(two), 0) << ReadBytes(two.out);
  // About 150 ms there and back: half of it, and a frame more, in frames.
  std::istringstream shown(LineOf(one, "online: round trip "));
  std::string online, round, trip, ms, input, delay;
  double milliseconds = 0;
  int frames = 0;
  shown >> online >> round >> trip >> milliseconds >> ms >> input >> delay >> frames;
  EXPECT_GE(milliseconds, 120.0);
  EXPECT_GE(frames, 5);
  EXPECT_TRUE(Shared(one.dump) == Shared(two.dump)) << "the games on the slow line differ";
}

// A relay of the test's own, for what ours would never say: it answers each
// message of the game with what answer() gives (nothing for none).
class FakeRelay {
 public:
  explicit FakeRelay(std::function<std::vector<json>(const json&)> answer)
      : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this, answer] {
      namespace websocket = boost::beast::websocket;
      websocket::stream<boost::asio::ip::tcp::socket> ws(acceptor_.accept());
      ws.accept();
      boost::beast::error_code failed;
      for (int i = 0; i < 100 && !failed; ++i) {
        boost::beast::flat_buffer buffer;
        ws.read(buffer, failed);
        if (failed) break;
        std::vector<json> answers;
        try {
          answers = answer(json::parse(boost::beast::buffers_to_string(buffer.data())));
        } catch (const std::runtime_error&) {
          break;  // the relay goes: the connection closes under the game
        }
        for (const json& a : answers) ws.write(boost::asio::buffer(a.dump()), failed);
      }
    });
  }
  ~FakeRelay() { thread_.join(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

std::vector<json> Pong(const json& message) { return {{{"t", "pong"}, {"n", message["n"]}}}; }

TEST(Online, AnAnswerTheGameCannotReadEndsItWithoutACrash) {
  FakeRelay relay([](const json& m) {
    return m["t"] == "ping" ? Pong(m) : std::vector<json>{{{"t", "room"}, {"code", "ABCDEFGH"}, {"seat", "x"}}};
  });
  TempDir dir;
  Player p = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "3"});
  EXPECT_EQ(Finish(p), 1);
  EXPECT_NE(ReadBytes(p.out).find("gridblast: online: the relay sent a message this game cannot read: "), std::string::npos)
      << ReadBytes(p.out);
}

// The relay finds the players' games apart: the match ends with a message,
// and the game writes its state beside the saves for a report.
TEST(Online, GamesFoundApartEndTheMatchAndLeaveEachSidesState) {
  FakeRelay relay([](const json& m) -> std::vector<json> {
    if (m["t"] == "ping") return Pong(m);
    if (m["t"] == "make") {
      return {{{"t", "room"}, {"code", "ABCDEFGH"}, {"seat", 1}, {"seats", 2}, {"level", "Arena2.1"}, {"token", "t"}}};
    }
    if (m["t"] == "ready") return {{{"t", "start"}, {"seed", 5}, {"level", "Arena2.1"}, {"seats", 2}, {"picks", {0, 0}}}};
    if (m["t"] == "in" && m["f"] == 0) return {{{"t", "frame"}, {"f", 0}, {"c", {0, 0}}}, {{"t", "desync"}, {"f", 0}}};
    return {};
  });
  TempDir dir;
  Player p = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "3"});
  EXPECT_EQ(Finish(p), 1);
  const std::string out = ReadBytes(p.out);
  EXPECT_NE(out.find("gridblast: online: the players' games differ at frame 0: the match ends (this game's state is in "), std::string::npos) << out;
  const json state = json::parse(ReadBytes(dir.File("desync-ABCDEFGH-seat1.json")));
  EXPECT_EQ(state["scene"]["name"], "Arena2.1");
}

// The relay goes in the middle of the match: the match stands still under a
// card that says so, and the run ends with the message.
TEST(Online, ALostConnectionStopsTheMatchUnderItsCard) {
  int frames = 0;
  FakeRelay relay([&frames](const json& m) -> std::vector<json> {
    if (m["t"] == "ping") return Pong(m);
    if (m["t"] == "make") {
      return {{{"t", "room"}, {"code", "ABCDEFGH"}, {"seat", 1}, {"seats", 2}, {"level", "Arena2.1"}, {"token", "t"}}};
    }
    if (m["t"] == "ready") return {{{"t", "start"}, {"seed", 5}, {"level", "Arena2.1"}, {"seats", 2}, {"picks", {0, 0}}}};
    if (m["t"] == "in" && frames < 30) return {{{"t", "frame"}, {"f", frames++}, {"c", {0, 0}}}};
    if (m["t"] == "in") throw std::runtime_error("gone");  // the relay's end
    return {};
  });
  TempDir dir;
  Player p = Start(dir, "p1", {"--relay", relay.address(), "--make", "Arena2.1", "--seconds", "2"});
  EXPECT_EQ(Finish(p), 1);
  EXPECT_NE(ReadBytes(p.out).find("gridblast: online: the connection to the relay is lost"), std::string::npos) << ReadBytes(p.out);
  const json dump = json::parse(ReadBytes(p.dump));
  bool shown = false;
  for (const json& o : dump["objects"]) {
    if (o["path"] == "Canvas/PanelOffline") shown = o["activeInHierarchy"];
  }
  EXPECT_TRUE(shown) << "the card says the match is interrupted";
  EXPECT_EQ(dump["time"]["timeScale"], 0.0) << "the match stands still under it";
}

TEST(Online, ARelayThatIsNotThereIsSaidPlainly) {
  TempDir dir;
  Player p = Start(dir, "p1", {"--relay", "127.0.0.1:1", "--make", "Arena2.1", "--seconds", "3"});
  EXPECT_EQ(Finish(p), 1);
  EXPECT_NE(ReadBytes(p.out).find("gridblast: online: cannot reach the relay at 127.0.0.1:1"), std::string::npos) << ReadBytes(p.out);
}

}  // namespace
}  // namespace gb::testing
