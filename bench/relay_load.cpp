// Load on the relay: ROOMS rooms of two bots, each bot sending its command
// 60 times a second, for SECONDS seconds, all on loopback. Reports the relay
// process's CPU and peak memory and the delay from a frame's last command
// reaching the relay's socket to the frame reaching the players (median and
// 99th percentile), against the goal of 5 ms at the 99th.
//
//   relay_load bin/gridblast_relay [ROOMS [SECONDS]]

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <utility>  // before Boost.Asio, whose awaitable.hpp needs it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Starts the relay as a child process, plays paired bots against it over WebSocket and reports the
// relay's CPU, memory and forwarding delay. Four threads each run their own io_context and own
// their rooms, so a room's state needs no lock. In each room seat 0 makes the room, brings in seat
// 1 once the code arrives, and later times the returning frames. Threads share only the measuring
// flag, the settled counter and the vector of result lists, where each writes its own element. The
// main thread merges those lists after joining.
struct Room;

// A bot: it makes or joins its room, is ready, then sends a command a frame.
struct Bot : std::enable_shared_from_this<Bot> {
  Bot(asio::io_context& io, Room& room, int seat) : ws(io), timer(io), room(room), seat(seat) {}
  websocket::stream<tcp::socket> ws;
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  std::vector<std::string> queue;
  bool writing = false;
  // A plain reference, so the Room has to outlive every handler that runs; the Room in turn owns
  // its bots, and no ownership cycle arises.
  Room& room;
  int seat;
  int frame = 0;
  bool started = false;
  void Send(std::string text);
  void Write();
  void Read();
  void Got(const json& message);
  void Tick();
};

struct Room {
  std::string code;
  std::shared_ptr<Bot> bots[2];
  std::unordered_map<int, Clock::time_point> lastSent;  // frame -> when its second command went
  std::unordered_map<int, int> sentCount;
};

thread_local std::vector<double>* delays = nullptr;  // milliseconds, this thread's
// Set by the main thread and read in the bots' threads, hence atomic. Frames that come back before
// it is set are not timed.
std::atomic<bool> measuring{false};

void Bot::Send(std::string text) {
  queue.push_back(std::move(text));
  if (!writing) Write();
}

// Sends the queue one text at a time, since a WebSocket stream allows a single outstanding write.
// Each completion starts the next, and an empty queue clears writing so that the next Send starts
// the chain again.
void Bot::Write() {
  if (queue.empty()) {
    writing = false;
    return;
  }
  writing = true;
  // The handler holds the text as well as the bot, because the buffer passed to async_write does
  // not own its bytes.
  auto text = std::make_shared<std::string>(std::move(queue.front()));
  queue.erase(queue.begin());
  ws.async_write(asio::buffer(*text), [self = shared_from_this(), text](beast::error_code failed, size_t) {
    if (!failed) self->Write();
  });
}

void Bot::Read() {
  ws.async_read(buffer, [self = shared_from_this()](beast::error_code failed, size_t) {
    if (failed) return;
    const json message = json::parse(beast::buffers_to_string(self->buffer.data()));
    // async_read appends to the buffer, so the old message must go before the next read or the two
    // would be parsed as one.
    self->buffer.consume(self->buffer.size());
    self->Got(message);
    self->Read();
  });
}

void Bot::Got(const json& message) {
  const std::string kind = message["t"];
  if (kind == "room" && seat == 0) {
    room.code = message["code"];
    // The second bot comes once there is a code: its handshake names the room.
    Bot& other = *room.bots[1];
    // The relay's address is taken from this bot's own socket. Connect and handshake are blocking
    // here and hold up the other rooms on this thread until they finish.
    other.ws.next_layer().connect(ws.next_layer().remote_endpoint());
    other.ws.next_layer().set_option(tcp::no_delay(true));
    other.ws.handshake("127.0.0.1", "/" + room.code);
    other.Read();
    other.Send(json{{"t", "join"}, {"code", room.code}}.dump());
    Send(json{{"t", "ready"}, {"ready", true}}.dump());
  } else if (kind == "room") {
    Send(json{{"t", "ready"}, {"ready", true}}.dump());
  } else if (kind == "start" && !started) {
    // Guards against a second start message, which would set off a second chain of ticks.
    started = true;
    Tick();
  } else if (kind == "frame" && seat == 0 && measuring) {
    const int f = message["f"];
    auto it = room.lastSent.find(f);
    // Only frames for which both bots' commands were recorded count, so the time stored is that of
    // the later one.
    if (it != room.lastSent.end() && room.sentCount[f] == 2) {
      delays->push_back(std::chrono::duration<double, std::milli>(Clock::now() - it->second).count());
    }
    room.lastSent.erase(f);
    room.sentCount.erase(f);
  }
}

void Bot::Tick() {
  const int f = frame++;
  // The command changes every 30 frames, and the seats always differ: frame 95 gives 3 for seat 0
  // and 4 for seat 1.
  Send(json{{"t", "in"}, {"f", f}, {"c", (f / 30 + seat) % 5}}.dump());
  // Both bots write the same entry, the later overwriting the earlier. They share a thread with
  // the reading handler, so no reply can be handled before the entry exists.
  room.lastSent[f] = Clock::now();
  ++room.sentCount[f];
  timer.expires_after(std::chrono::microseconds(16667));
  timer.async_wait([self = shared_from_this()](beast::error_code failed) {
    if (!failed) self->Tick();
  });
}

uint16_t FreePort() {
  asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  // Port 0 lets the system choose. The acceptor closes on return, which leaves the number for the
  // relay to bind.
  return probe.local_endpoint().port();
}

// The relay's CPU seconds (user and system) and its peak memory in KiB.
std::pair<double, long> Usage(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The process name may hold spaces, so parsing starts after its last bracket, at field 3.
  // Skipping 11 fields leads to 14 and 15, the user and system ticks.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
  }
  return {static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK)), peak};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: relay_load bin/gridblast_relay [ROOMS [SECONDS]]\n");
    return 2;
  }
  const int rooms = argc > 2 ? std::atoi(argv[2]) : 300;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 60.0;
  const uint16_t port = FreePort();
  const pid_t relay = fork();
  if (relay == 0) {
    const std::string portText = std::to_string(port);
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    execl(argv[1], argv[1], "--port", portText.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec failed; _exit leaves without running the parent's exit handlers or
    // flushing its copied output buffers.
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The bots on four threads, so the players' side is not what waits.
  constexpr int kThreads = 4;
  // Sized before the threads start, since each keeps a pointer to its element and a reallocation
  // would break it.
  std::vector<std::vector<double>> measured(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> settled{0};
  double wall = 0;
  std::pair<double, long> before{}, after{};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      delays = &measured[static_cast<size_t>(t)];
      asio::io_context io;
      std::vector<std::unique_ptr<Room>> mine;
      // Deals the rooms out in turn: with 10 rooms, thread 1 takes 1, 5 and 9.
      for (int r = t; r < rooms; r += kThreads) {
        auto room = std::make_unique<Room>();
        for (int seat = 0; seat < 2; ++seat) room->bots[seat] = std::make_shared<Bot>(io, *room, seat);
        room->bots[0]->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        room->bots[0]->ws.next_layer().set_option(tcp::no_delay(true));
        room->bots[0]->ws.handshake("127.0.0.1", "/");
        room->bots[0]->Read();
        room->bots[0]->Send(json{{"t", "make"}, {"seats", 2}, {"level", "Arena2.1"}}.dump());
        mine.push_back(std::move(room));
      }
      ++settled;
      // A second to settle, then the measured run, then a moment to drain.
      io.run_for(std::chrono::seconds(1) + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
      // No handler runs once run_for has returned, so the rooms can be freed while pending
      // operations still hold their bots.
      for (auto& room : mine) {
        for (auto& bot : room->bots) bot->timer.cancel();
      }
    });
  }
  while (settled < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Taken after the settling second, so the CPU used for connecting and pairing is left out. Peak
  // memory still covers the relay's whole life.
  before = Usage(relay);
  measuring = true;
  const Clock::time_point begun = Clock::now();
  for (std::thread& thread : threads) thread.join();
  wall = std::chrono::duration<double>(Clock::now() - begun).count();
  // Has to come before the kill and waitpid, as the /proc entry disappears with the process.
  after = Usage(relay);
  const double cpuBefore = before.first, cpuAfter = after.first;
  const long peak = after.second;
  kill(relay, SIGTERM);
  waitpid(relay, nullptr, 0);
  std::vector<double> all;
  for (const auto& part : measured) all.insert(all.end(), part.begin(), part.end());
  std::vector<double>& delays = all;

  std::sort(delays.begin(), delays.end());
  // Expects sorted values and rounds the position down: of 1000 delays, 0.99 picks index 989. With
  // no delays it gives 0.
  auto at = [&delays](double q) { return delays.empty() ? 0.0 : delays[static_cast<size_t>(q * static_cast<double>(delays.size() - 1))]; };
  const double p99 = at(0.99);
  std::printf("relay load: %d rooms of 2 bots, %.0f s, %zu frames measured\n", rooms, wall, delays.size());
  std::printf("  relay CPU %.1f%% of one core, peak memory %.1f MiB\n", 100.0 * (cpuAfter - cpuBefore) / wall,
              static_cast<double>(peak) / 1024.0);
  std::printf("  forwarding delay: median %.2f ms, 99th percentile %.2f ms (%.2f of the 5 ms goal)\n", at(0.5), p99, p99 / 5.0);
  return 0;
}
