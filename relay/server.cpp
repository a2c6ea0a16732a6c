#include "relay/server.h"

#include <algorithm>
#include <deque>
#include <random>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace gb::relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

class Server::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Server& server, ConnectionId id)
      : ws_(std::move(socket)), server_(server), id_(id), tokens_(server.settings_.burst),
        deadline_(Clock::now() + server.settings_.handshake) {}

  void Begin() {
    beast::get_lowest_layer(ws_).expires_after(server_.settings_.handshake);
    ws_.read_message_max(server_.settings_.maxMessage);
    ws_.async_accept(beast::bind_front_handler(&Connection::Accepted, shared_from_this()));
  }

  void Queue(std::string text, std::optional<websocket::close_reason> close = std::nullopt) {
    if (ended_ || closing_) return;
    if (close) closing_ = true;
    if (queue_.size() >= server_.settings_.maxQueued) {
      // A reader this slow would hold the relay's memory: it is let go.
      beast::get_lowest_layer(ws_).close();
      return;
    }
    queue_.push_back({std::move(text), close});
    if (queue_.size() == 1 && accepted_) Write();
  }

  // Not in a room by the deadline: no business here.
  void CheckDeadline(Clock::time_point now, bool inRoom) {
    if (inRoom) deadline_.reset();
    if (deadline_ && now >= *deadline_) {
      deadline_.reset();
      Queue({}, websocket::close_reason(static_cast<websocket::close_code>(kClosePolicy), "no room asked for in time"));
    }
  }

  void Drop() { beast::get_lowest_layer(ws_).close(); }

 private:
  struct Out {
    std::string text;
    std::optional<websocket::close_reason> close;
  };

  void Accepted(beast::error_code failed) {
    if (failed) return End();
    accepted_ = true;
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = server_.settings_.handshake;
    timeout.idle_timeout = server_.settings_.idle;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.text(true);
    last_ = Clock::now();
    if (!queue_.empty()) Write();
    Read();
  }

  void Read() { ws_.async_read(buffer_, beast::bind_front_handler(&Connection::Got, shared_from_this())); }

  void Got(beast::error_code failed, size_t) {
    if (failed) return End();  // a message over the limit is closed with 1009 by the socket itself
    const Clock::time_point now = Clock::now();
    // A bucket of tokens: the rate on average, the burst at once.
    tokens_ = std::min(server_.settings_.burst,
                       tokens_ + std::chrono::duration<double>(now - last_).count() * server_.settings_.rate);
    last_ = now;
    if (tokens_ < 1.0) {
      Queue({}, websocket::close_reason(static_cast<websocket::close_code>(kClosePolicy), "too many messages"));
      return;
    }
    tokens_ -= 1.0;
    if (!ws_.got_text()) {
      Queue({}, websocket::close_reason(static_cast<websocket::close_code>(kCloseMalformed), "messages are text"));
      return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    server_.book_.Receive(id_, text, now);
    if (!ended_) Read();
  }

  void Write() {
    Out& next = queue_.front();
    if (next.close) {
      ws_.async_close(*next.close, [self = shared_from_this()](beast::error_code) { self->Drop(); });
      return;
    }
    ws_.async_write(asio::buffer(next.text), beast::bind_front_handler(&Connection::Written, shared_from_this()));
  }

  void Written(beast::error_code failed, size_t) {
    if (failed) return End();
    queue_.pop_front();
    if (!queue_.empty()) Write();
  }

  void End() {
    if (ended_) return;
    ended_ = true;
    server_.Gone(id_);
  }

  websocket::stream<beast::tcp_stream> ws_;
  Server& server_;
  ConnectionId id_;
  beast::flat_buffer buffer_;
  std::deque<Out> queue_;
  double tokens_;
  Clock::time_point last_;
  std::optional<Clock::time_point> deadline_;
  bool accepted_ = false, closing_ = false, ended_ = false;
};

namespace {

// The system's generator: room codes, tokens and seeds nobody can foresee.
uint64_t SystemRandom() {
  static std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

}  // namespace

Server::Server(asio::io_context& io, Settings settings, std::function<void(const std::string&)> log)
    : io_(io), settings_(std::move(settings)), log_(std::move(log)), book_(*this, settings_.limits, SystemRandom),
      acceptor_(io), ticker_(io) {}

Server::~Server() { Stop(); }

bool Server::Listen(std::string& error) {
  beast::error_code failed;
  const asio::ip::address address = asio::ip::make_address(settings_.host, failed);
  if (failed) {
    error = "gridblast_relay: --host: " + settings_.host + " is not an address";
    return false;
  }
  const tcp::endpoint at(address, settings_.port);
  acceptor_.open(at.protocol(), failed);
  if (!failed) acceptor_.set_option(asio::socket_base::reuse_address(true), failed);
  if (!failed) acceptor_.bind(at, failed);
  if (!failed) acceptor_.listen(asio::socket_base::max_listen_connections, failed);
  if (failed) {
    error = "gridblast_relay: cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " + failed.message();
    return false;
  }
  port_ = acceptor_.local_endpoint().port();
  Accept();
  Tick();
  return true;
}

void Server::Accept() {
  acceptor_.async_accept([this](beast::error_code failed, tcp::socket socket) {
    if (stopped_) return;
    if (!failed) {
      if (connections_.size() >= settings_.maxConnections) {
        socket.close();  // full: the connection is not taken at all
      } else {
        // Commands are small and wanted at once: no waiting to fill a packet.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const ConnectionId id = nextId_++;
        auto connection = std::make_shared<Connection>(std::move(socket), *this, id);
        connections_[id] = connection;
        connection->Begin();
      }
    }
    Accept();
  });
}

void Server::Tick() {
  ticker_.expires_after(std::chrono::milliseconds(5));
  ticker_.async_wait([this](beast::error_code failed) {
    if (failed || stopped_) return;
    const Clock::time_point now = Clock::now();
    book_.Tick(now);
    if (++ticks_ % 50 == 0) {
      for (auto& [id, weak] : connections_) {
        if (auto connection = weak.lock()) connection->CheckDeadline(now, book_.InRoom(id));
      }
    }
    Tick();
  });
}

void Server::Gone(ConnectionId id) {
  connections_.erase(id);
  book_.Left(id, Clock::now());
}

void Server::Send(ConnectionId to, const std::string& text) {
  auto it = connections_.find(to);
  if (it == connections_.end()) return;
  if (auto connection = it->second.lock()) connection->Queue(text);
}

void Server::Close(ConnectionId who, int code, const std::string& why) {
  auto it = connections_.find(who);
  if (it == connections_.end()) return;
  if (auto connection = it->second.lock()) {
    connection->Queue({}, websocket::close_reason(static_cast<websocket::close_code>(code), why));
  }
}

void Server::Log(const std::string& line) {
  if (log_) log_(line);
}

void Server::Stop() {
  if (stopped_) return;
  stopped_ = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  ticker_.cancel();
  for (auto& [id, weak] : connections_) {
    if (auto connection = weak.lock()) connection->Drop();
  }
}

}  // namespace gb::relay
