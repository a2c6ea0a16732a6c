// gridblast_relay: forwards the commands of online matches between the
// players of each room. One line per room event goes to standard output.
//
//   gridblast_relay --port N [--host ADDRESS]

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "relay/server.h"

int main(int argc, char** argv) {
  gb::relay::Settings settings;
  bool port = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      const std::string text = argv[++i];
      char* end = nullptr;
      const long value = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || value < 1 || value > 65535) {
        std::cerr << "gridblast_relay: --port: \"" << text << "\" is not a port from 1 to 65535\n";
        return 2;
      }
      settings.port = static_cast<uint16_t>(value);
      port = true;
    } else if (arg == "--host" && hasValue) {
      settings.host = argv[++i];
    } else {
      std::cerr << "usage: gridblast_relay --port N [--host ADDRESS]\n"
                   "  --port N         the port to listen on\n"
                   "  --host ADDRESS   the address to listen on (default 127.0.0.1)\n";
      return arg == "--help" ? 0 : 2;
    }
  }
  if (!port) {
    std::cerr << "gridblast_relay: give the port to listen on with --port N\n";
    return 2;
  }
  boost::asio::io_context io;
  gb::relay::Server server(io, settings, [](const std::string& line) { std::cout << line << std::endl; });
  std::string error;
  if (!server.Listen(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "relay listening on " << settings.host << ":" << server.port() << std::endl;
  boost::asio::signal_set stop(io, SIGINT, SIGTERM);
  stop.async_wait([&](const boost::system::error_code&, int) {
    server.Stop();
    io.stop();
  });
  io.run();
  return 0;
}
