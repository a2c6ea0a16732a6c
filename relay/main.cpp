// gridblast_relay: forwards the commands of online matches between the
// players of each room. One line per room event goes to standard output.
//
//   gridblast_relay --port N [--host ADDRESS] [--threads N]

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "relay/server.h"

namespace {

// A whole number from min to max, or nothing (and the complaint on standard error).
std::optional<long> Number(const std::string& option, const std::string& text, long min, long max, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Text such as "80x" stops strtol before its end, so the whole of it must be a number. Digits
  // too many for a long come back as the largest or smallest long, which the range then turns
  // away.
  if (text.empty() || *end != '\0' || value < min || value > max) {
    std::cerr << "gridblast_relay: " << option << ": \"" << text << "\" is not " << what << " from " << min << " to " << max << "\n";
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  gb::relay::Settings settings;
  // hardware_concurrency gives 0 when it cannot tell, hence the floor of 1; 16 cores give 4.
  settings.shards = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  bool port = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option standing last has no value and falls through to the usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      const std::optional<long> value = Number(arg, argv[++i], 1, 65535, "a port");
      if (!value) return 2;
      settings.port = static_cast<uint16_t>(*value);
      port = true;
    } else if (arg == "--host" && hasValue) {
      settings.host = argv[++i];
    } else if (arg == "--threads" && hasValue) {
      const std::optional<long> value = Number(arg, argv[++i], 1, 64, "a number");
      if (!value) return 2;
      settings.shards = static_cast<int>(*value);
    } else {
      std::cerr << "usage: gridblast_relay --port N [--host ADDRESS] [--threads N]\n"
                   "  --port N         the port to listen on\n"
                   "  --host ADDRESS   the address to listen on (default 127.0.0.1)\n"
                   "  --threads N      threads, each with rooms of its own (default: the cores, at most 4)\n";
      return arg == "--help" ? 0 : 2;
    }
  }
  if (!port) {
    std::cerr << "gridblast_relay: give the port to listen on with --port N\n";
    return 2;
  }
  // Declared before the server so that it outlives it: the acceptor runs on it and, with one
  // shard, so do the timer and the connections.
  boost::asio::io_context io;
  gb::relay::Server server(io, settings, [](const std::string& line) { std::cout << line << std::endl; });
  std::string error;
  if (!server.Listen(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "relay listening on " << settings.host << ":" << server.port() << std::endl;
  boost::asio::signal_set stop(io, SIGINT, SIGTERM);
  // This handler runs inside io.run(), on the listening thread, so Stop may wait here for the
  // shards' threads to end. io.stop() then makes run() return even with handlers still waiting.
  stop.async_wait([&](const boost::system::error_code&, int) {
    server.Stop();
    io.stop();
  });
  io.run();
  return 0;
}
