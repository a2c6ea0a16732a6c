// Online matches end to end on loopback: the relay on a thread of the test,
// each player a headless game of its own (a bot on its seat), in real time.
// The players' games must end the same: their dumps agree but for what is
// each screen's own (the canvas, the local bot, the log).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "relay/server.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class RelayThread {
 public:
  RelayThread() : server_(io_, relay::Settings{}, [](const std::string&) {}) {
    std::string error;
    EXPECT_TRUE(server_.Listen(error)) << error;
    thread_ = std::thread([this] { io_.run(); });
  }
  ~RelayThread() {
    boost::asio::post(io_, [this] {
      server_.Stop();
      io_.stop();
    });
    thread_.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(server_.port()); }

 private:
  boost::asio::io_context io_;
  relay::Server server_;
  std::thread thread_;
};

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

// The dump less what is each player's own: the canvas, the bots, the log.
json Shared(const std::string& path) {
  json dump = json::parse(ReadBytes(path));
  json objects = json::array();
  for (const json& o : dump["objects"]) {
    const std::string p = o["path"];
    if (p.rfind("Canvas", 0) == 0 || p.rfind("Bot", 0) == 0) continue;
    objects.push_back(o);
  }
  dump["objects"] = objects;
  dump.erase("log");
  return dump;
}

TEST(Online, TwoOrThreePlayersThroughTheRelayEndTheSameMatch) {
  RelayThread relay;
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
  RelayThread relay;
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

}  // namespace
}  // namespace gb::testing
