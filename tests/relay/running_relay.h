#pragma once
// The relay on a thread of the test (and its rooms' threads), on a free loopback port.

#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "relay/server.h"

namespace gb::testing {

// Its rooms spread over three threads, as a relay on a machine of cores
// has them, unless the settings say otherwise.
inline relay::Settings Spread() {
  relay::Settings settings;
  settings.shards = 3;
  return settings;
}

class RunningRelay {
 public:
  explicit RunningRelay(relay::Settings settings = Spread()) : server_(io_, settings, [](const std::string&) {}) {
    std::string error;
    EXPECT_TRUE(server_.Listen(error)) << error;
    thread_ = std::thread([this] { io_.run(); });
  }
  ~RunningRelay() {
    boost::asio::post(io_, [this] {
      server_.Stop();
      io_.stop();
    });
    thread_.join();
  }
  uint16_t port() const { return server_.port(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

 private:
  boost::asio::io_context io_;
  relay::Server server_;
  std::thread thread_;
};

}  // namespace gb::testing
