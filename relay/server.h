#pragma once
// The relay on the network: WebSocket connections (Boost.Beast), each
// message handed to a room book. Messages are bounded in size, each
// connection in its rate and in what may wait to be sent to it; a connection
// must finish its handshake and ask for a room in time, and one that says
// nothing (and answers no ping) is let go.
//
// The rooms are spread over shards, each a thread with a book and the
// connections of its rooms: nothing of one room is needed by another. A
// connection says where it goes in its handshake's path: "/" for a new
// room (any shard), "/CODE" for a room of that code (the shard its code
// falls to). The thread that listens reads the handshake's request and
// hands the connection to its shard.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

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
  int shards = 1;                  // threads, each with rooms of its own (1: the listening thread's)
  Limits limits;                   // its rooms: maxRooms over all the shards
};

class Server {
 public:
  Server(boost::asio::io_context& io, Settings settings, std::function<void(const std::string&)> log);
  ~Server();

  // Starts listening (and the shards' threads); false and error when the
  // address cannot be taken.
  bool Listen(std::string& error);
  uint16_t port() const { return port_; }
  // Stops accepting, closes every connection and ends the shards' threads.
  void Stop();

 private:
  class Connection;
  class Shard;
  friend class Connection;
  friend class Shard;

  void Accept();
  void Route(boost::asio::ip::tcp::socket socket);
  void Log(const std::string& line);

  boost::asio::io_context& io_;
  Settings settings_;
  std::function<void(const std::string&)> log_;
  std::mutex logging_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<std::unique_ptr<Shard>> shards_;
  std::atomic<size_t> connections_{0};
  size_t nextShard_ = 0;
  uint16_t port_ = 0;
  bool stopped_ = false;
};

}  // namespace gb::relay
