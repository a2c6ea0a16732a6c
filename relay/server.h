#pragma once
// The relay on the network: WebSocket connections (Boost.Beast) on one
// thread, each message handed to the room book. Messages are bounded in size,
// each connection in its rate and in what may wait to be sent to it; a
// connection must finish its handshake and ask for a room in time, and one
// that says nothing (and answers no ping) is let go.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "relay/room_book.h"

namespace gb::relay {

struct Settings {
  std::string host = "127.0.0.1";  // loopback unless told
  uint16_t port = 0;               // 0: any free port
  size_t maxMessage = 4096;        // bytes
  size_t maxConnections = 20000;
  double rate = 240;               // messages a second a connection may send, on average
  double burst = 480;              // and at once
  size_t maxQueued = 8192;         // messages waiting for a slow reader before it is let go
  std::chrono::seconds handshake{5};   // to finish the handshake, and then to ask for a room
  std::chrono::seconds idle{30};
  Limits limits;
};

class Server : private Outbox {
 public:
  Server(boost::asio::io_context& io, Settings settings, std::function<void(const std::string&)> log);
  ~Server() override;

  // Starts listening; false and error when the address cannot be taken.
  bool Listen(std::string& error);
  uint16_t port() const { return port_; }
  // Stops accepting and closes every connection.
  void Stop();

  size_t connections() const { return connections_.size(); }
  size_t rooms() const { return book_.rooms(); }

 private:
  class Connection;
  friend class Connection;

  void Accept();
  void Tick();
  void Gone(ConnectionId id);
  void Send(ConnectionId to, const std::string& text) override;
  void Close(ConnectionId who, int code, const std::string& why) override;
  void Log(const std::string& line) override;

  boost::asio::io_context& io_;
  Settings settings_;
  std::function<void(const std::string&)> log_;
  RoomBook book_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer ticker_;
  std::unordered_map<ConnectionId, std::weak_ptr<Connection>> connections_;
  ConnectionId nextId_ = 1;
  uint16_t port_ = 0;
  unsigned ticks_ = 0;
  bool stopped_ = false;
};

}  // namespace gb::relay
