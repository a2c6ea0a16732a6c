/*
 * Accepts WebSocket connections on one listening thread and shares them out among shards, each
 * with its own RoomBook. Accept counts a connection, Route reads the HTTP request that opens it
 * and picks the shard from the code in its path, and Take hands the bare socket to that shard's
 * io_context. From then on a Connection passes its messages to the book, and the book answers
 * through Send and Close, which line up in the connection's queue. Once started, a shard's book
 * and connection table are used on its own thread alone and need no lock; Log is shared and has
 * one.
 */
#include "relay/server.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace gb::relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The system's generator: room codes, tokens and seeds nobody can foresee.
uint64_t SystemRandom() {
  thread_local std::random_device device;  // each shard's thread its own
  return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

}  // namespace

using Request = http::request<http::string_body>;

// A shard: a thread (or the listening one, when there is one shard) with a
// book of rooms and the connections to them.
class Server::Shard : private Outbox {
 public:
  // ticker_ is built from io(), which reads shared_ and own_, so it must stay declared after both:
  // members are built in the order of their declaration, not of this list.
  Shard(Server& front, int index, asio::io_context* shared)
      : front_(front), settings_(front.settings_), book_(*this, ShardLimits(front.settings_), SystemRandom),
        shared_(shared), ticker_(io()) {
    book_.ServeShard(index, front.settings_.shards);
  }
  ~Shard() override { Stop(); }

  asio::io_context& io() { return shared_ ? *shared_ : own_; }
  const Settings& settings() const { return settings_; }
  RoomBook& book() { return book_; }

  // The first Tick is armed before the thread exists, so nothing else touches the shard yet. The
  // work guard keeps run() from returning while there is nothing to do.
  void Start() {
    Tick();
    if (shared_) return;
    work_.emplace(own_.get_executor());
    thread_ = std::thread([this] { own_.run(); });
  }
  // On the listening thread: the connection, its handshake's request read.
  void Take(tcp::socket::protocol_type protocol, tcp::socket::native_handle_type handle, Request request);
  // Must not be called from the shard's own thread, which would wait for itself. StopHere is
  // posted so that sockets are closed where they are used; with the guard gone, run() returns once
  // their last handlers are done.
  void Stop() {
    if (shared_) {
      StopHere();
    } else if (thread_.joinable()) {
      asio::post(own_, [this] { StopHere(); });
      work_.reset();
      thread_.join();
    }
  }
  void Gone(ConnectionId id);

 private:
  static Limits ShardLimits(const Settings& settings) {
    Limits limits = settings.limits;
    // The limit is for the whole relay: 10000 rooms over 4 shards are 2500 each. The division
    // rounds down, so a limit below the number of shards would come to 0 without the 1.
    limits.maxRooms = std::max<size_t>(1, limits.maxRooms / static_cast<size_t>(std::max(1, settings.shards)));
    return limits;
  }
  void Tick();
  void StopHere();
  void Send(ConnectionId to, const std::string& text) override;
  void Close(ConnectionId who, int code, const std::string& why) override;
  void Log(const std::string& line) override { front_.Log(line); }

  Server& front_;
  const Settings& settings_;
  RoomBook book_;
  asio::io_context own_;
  asio::io_context* shared_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  asio::steady_timer ticker_;
  // Weak, so that the table keeps no connection alive: pending reads and writes hold it through
  // shared_from_this, and it goes with the last of them.
  std::unordered_map<ConnectionId, std::weak_ptr<Connection>> connections_;
  ConnectionId nextId_ = 1;
  unsigned ticks_ = 0;
  bool stopped_ = false;
  std::thread thread_;
};

class Server::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Shard& shard, ConnectionId id)
      : ws_(std::move(socket)), shard_(shard), id_(id), tokens_(shard.settings().burst),
        deadline_(Clock::now() + shard.settings().handshake) {}

  void Begin(Request request) {
    beast::get_lowest_layer(ws_).expires_after(shard_.settings().handshake);
    ws_.read_message_max(shard_.settings().maxMessage);
    ws_.async_accept(request, beast::bind_front_handler(&Connection::Accepted, shared_from_this()));
  }

  // Messages leave in the order queued, one write at a time. Before the handshake is done they
  // wait for Accepted. A close takes its turn behind them, and nothing is taken after it.
  void Queue(std::string text, std::optional<websocket::close_reason> close = std::nullopt) {
    if (ended_ || closing_) return;
    if (close) closing_ = true;
    if (queue_.size() >= shard_.settings().maxQueued) {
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
    // The WebSocket stream's own timeouts take over here; the limit set in Begin would otherwise
    // run out and cut the connection.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = shard_.settings().handshake;
    timeout.idle_timeout = shard_.settings().idle;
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
    tokens_ = std::min(shard_.settings().burst,
                       tokens_ + std::chrono::duration<double>(now - last_).count() * shard_.settings().rate);
    // At a rate of 20, half a second gives back 10 tokens, cut off at burst. A message costs one,
    // and with less than one left the connection is closed.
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
    // async_read appends to the buffer, so what was copied out must go, or the next text would
    // begin with this one.
    buffer_.consume(buffer_.size());
    shard_.book().Receive(id_, text, now);
    if (!ended_) Read();
  }

  void Write() {
    // The write reads straight from the front element, so that stays queued until Written removes
    // it. A deque does not move its elements when more are added at the back.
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
    // A failed read and a failed write can both arrive here; the flag keeps Gone from giving the
    // place back twice.
    if (ended_) return;
    ended_ = true;
    shard_.Gone(id_);
  }

  websocket::stream<beast::tcp_stream> ws_;
  Shard& shard_;
  ConnectionId id_;
  beast::flat_buffer buffer_;
  std::deque<Out> queue_;
  double tokens_;
  Clock::time_point last_;
  std::optional<Clock::time_point> deadline_;
  bool accepted_ = false, closing_ = false, ended_ = false;
};


Server::Server(asio::io_context& io, Settings settings, std::function<void(const std::string&)> log)
    : io_(io), settings_(std::move(settings)), log_(std::move(log)), acceptor_(io) {
  // Clamped before the shards are made, since they take their share of codes and rooms from this
  // count. A single shard runs on the caller's io_context and starts no thread.
  settings_.shards = std::clamp(settings_.shards, 1, 64);
  for (int k = 0; k < settings_.shards; ++k) {
    shards_.push_back(std::make_unique<Shard>(*this, k, settings_.shards == 1 ? &io_ : nullptr));
  }
}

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
  // Asked of the socket, since port 0 lets the system choose one. The shards start only now, so a
  // failed Listen leaves no thread behind.
  port_ = acceptor_.local_endpoint().port();
  for (auto& shard : shards_) shard->Start();
  Accept();
  return true;
}

void Server::Accept() {
  acceptor_.async_accept([this](beast::error_code failed, tcp::socket socket) {
    if (stopped_) return;
    if (!failed) {
      if (connections_ >= settings_.maxConnections) {
        socket.close();  // full: the connection is not taken at all
      } else {
        // Commands are small and wanted at once: no waiting to fill a packet.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        ++connections_;
        Route(std::move(socket));
      }
    }
    Accept();
  });
}

void Server::Route(tcp::socket socket) {
  // The handshake's request, in time, says the room: its shard takes the connection.
  // It is bounded as the messages are: a few KiB of head and no body.
  struct Asking {
    explicit Asking(tcp::socket s, size_t limit) : stream(std::move(s)), buffer(limit) {
      parser.header_limit(static_cast<std::uint32_t>(limit));
      parser.body_limit(0);
    }
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
  };
  auto asking = std::make_shared<Asking>(std::move(socket), settings_.maxMessage);
  asking->stream.expires_after(settings_.handshake);
  http::async_read(asking->stream, asking->buffer, asking->parser, [this, asking](beast::error_code failed, size_t) {
    if (failed || stopped_) {
      --connections_;
      return;
    }
    Request request = asking->parser.release();
    // With 4 shards, /C2345678 goes to shard 2: C is at place 2 of the code alphabet, and a book
    // knows just the rooms it made. A bare / names no room, so the shards take turns.
    const std::string target(request.target());
    const size_t shard = target.size() > 1 ? static_cast<size_t>(RoomBook::ShardOf(target.substr(1), settings_.shards))
                                           : nextShard_++ % shards_.size();
    asking->stream.expires_never();
    tcp::socket raw = asking->stream.release_socket();
    beast::error_code ignored;
    const auto protocol = raw.local_endpoint(ignored).protocol();
    // A socket is tied to the io_context it was made with, so the bare handle and its protocol
    // cross over and Take builds a new socket on the shard's.
    shards_[shard]->Take(protocol, raw.release(ignored), std::move(request));
  });
}

void Server::Shard::Take(tcp::socket::protocol_type protocol, tcp::socket::native_handle_type handle, Request request) {
  asio::post(io(), [this, protocol, handle, request = std::move(request)]() mutable {
    tcp::socket socket(io());
    beast::error_code failed;
    socket.assign(protocol, handle, failed);
    if (failed) ::close(handle);
    if (failed || stopped_) {
      --front_.connections_;
      return;  // a socket taken closes as it goes
    }
    const ConnectionId id = nextId_++;
    auto connection = std::make_shared<Connection>(std::move(socket), *this, id);
    connections_[id] = connection;
    connection->Begin(std::move(request));
  });
}

void Server::Shard::Tick() {
  ticker_.expires_after(std::chrono::milliseconds(5));
  ticker_.async_wait([this](beast::error_code failed) {
    if (failed || stopped_) return;
    const Clock::time_point now = Clock::now();
    book_.Tick(now);
    // Every 50th tick, about each 250 ms. CheckDeadline may queue a close, but its handlers run
    // later, so connections_ does not change under this loop.
    if (++ticks_ % 50 == 0) {
      for (auto& [id, weak] : connections_) {
        if (auto connection = weak.lock()) connection->CheckDeadline(now, book_.InRoom(id));
      }
    }
    Tick();
  });
}

void Server::Shard::Gone(ConnectionId id) {
  connections_.erase(id);
  book_.Left(id, Clock::now());
  --front_.connections_;
}

void Server::Shard::Send(ConnectionId to, const std::string& text) {
  auto it = connections_.find(to);
  if (it == connections_.end()) return;
  if (auto connection = it->second.lock()) connection->Queue(text);
}

void Server::Shard::Close(ConnectionId who, int code, const std::string& why) {
  auto it = connections_.find(who);
  if (it == connections_.end()) return;
  if (auto connection = it->second.lock()) {
    connection->Queue({}, websocket::close_reason(static_cast<websocket::close_code>(code), why));
  }
}

void Server::Shard::StopHere() {
  if (stopped_) return;
  stopped_ = true;
  // The cancelled wait comes back with an error and arms no new one; otherwise the shard's thread
  // would not run out of work.
  ticker_.cancel();
  for (auto& [id, weak] : connections_) {
    if (auto connection = weak.lock()) connection->Drop();
  }
}

void Server::Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logging_);
  if (log_) log_(line);
}

// The acceptor closes first, so no new connection reaches a shard that is stopping; then each
// shard is stopped in turn. The destructor calls this again, and a second call does nothing.
void Server::Stop() {
  if (stopped_) return;
  stopped_ = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  for (auto& shard : shards_) shard->Stop();
}

}  // namespace gb::relay
