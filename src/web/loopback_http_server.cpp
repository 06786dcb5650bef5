#include "web/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "foundation/text_utils.h"

namespace quorvel::web {
namespace {

constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// A kept-alive connection that stays quiet this long is closed.
constexpr std::chrono::seconds kIdleTimeout{10};

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

int PollMs(std::chrono::milliseconds timeout) {
  return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000));
}

}  // namespace

Result<std::unique_ptr<LoopbackHttpServer>> LoopbackHttpServer::Start(Handler handler,
                                                                      const std::string& address,
                                                                      LoopbackServerLimits limits) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_port = 0;
  if (::inet_pton(AF_INET, address.c_str(), &socket_address.sin_addr) != 1 ||
      (ntohl(socket_address.sin_addr.s_addr) >> 24) != 127) {
    return Error{"not a loopback address: " + address, {}};
  }
  const int listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd < 0) return Error{"cannot open a socket", std::strerror(errno)};
  const int on = 1;
  ::setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  socklen_t length = sizeof socket_address;
  if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&socket_address), sizeof socket_address) != 0 ||
      ::listen(listen_fd, 256) != 0 ||
      ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&socket_address), &length) != 0) {
    Error error{"cannot listen on " + address, std::strerror(errno)};
    ::close(listen_fd);
    return error;
  }
  const int stop_fd = ::eventfd(0, EFD_CLOEXEC);
  if (stop_fd < 0) {
    Error error{"cannot make an event file descriptor", std::strerror(errno)};
    ::close(listen_fd);
    return error;
  }
  return std::unique_ptr<LoopbackHttpServer>(new LoopbackHttpServer(
      std::move(handler), address, limits, listen_fd, stop_fd, ntohs(socket_address.sin_port)));
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::string address,
                                       LoopbackServerLimits limits, int listen_fd, int stop_fd,
                                       int port)
    : handler_(std::move(handler)),
      address_(std::move(address)),
      limits_(limits),
      listen_fd_(listen_fd),
      stop_fd_(stop_fd),
      port_(port) {
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + std::string(path);
}

int LoopbackHttpServer::Count(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = counts_.find(path);
  return found == counts_.end() ? 0 : found->second;
}

int LoopbackHttpServer::Count(const std::string& method, const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = method_counts_.find({method, path});
  return found == method_counts_.end() ? 0 : found->second;
}

int LoopbackHttpServer::TotalCount() const {
  const std::lock_guard lock(mutex_);
  return total_;
}

int LoopbackHttpServer::PeakInFlight() const {
  const std::lock_guard lock(mutex_);
  return peak_in_flight_;
}

void LoopbackHttpServer::Stop() {
  if (stop_fd_ < 0) return;
  stopping_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<Connection> connections;
  {
    const std::lock_guard lock(connections_mutex_);
    connections.swap(connections_);
  }
  for (Connection& connection : connections) connection.thread.join();
  ::close(listen_fd_);
  ::close(stop_fd_);
  listen_fd_ = -1;
  stop_fd_ = -1;
}

bool LoopbackHttpServer::WaitReadable(int fd, std::chrono::milliseconds timeout) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(fds, 2, PollMs(timeout));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool LoopbackHttpServer::SleepUnlessStopped(std::chrono::milliseconds delay) const {
  if (delay.count() > 0) {
    pollfd stop = {stop_fd_, POLLIN, 0};
    while (::poll(&stop, 1, PollMs(delay)) < 0 && errno == EINTR) {
    }
  }
  return stopping_.load();
}

void LoopbackHttpServer::ReapFinished() {
  const std::lock_guard lock(connections_mutex_);
  auto finished = std::stable_partition(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return !c.done->load(); });
  for (auto it = finished; it != connections_.end(); ++it) it->thread.join();
  connections_.erase(finished, connections_.end());
}

void LoopbackHttpServer::AcceptLoop() {
  const auto deadline = std::chrono::steady_clock::now() + limits_.lifetime;
  while (!stopping_.load()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (open_connections_.load() >= limits_.max_connections) {
      // Full: wait for a connection to end (or the stop) before accepting.
      pollfd stop = {stop_fd_, POLLIN, 0};
      ::poll(&stop, 1, 5);
      ReapFinished();
      continue;
    }
    if (!WaitReadable(listen_fd_, left)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ReapFinished();
    ++open_connections_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, fd, done] {
      Serve(fd);
      ::close(fd);
      --open_connections_;
      done->store(true);
    });
    const std::lock_guard lock(connections_mutex_);
    connections_.push_back({std::move(thread), std::move(done)});
  }
  // Past the lifetime the server stops on its own: every connection ends.
  stopping_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
}

void LoopbackHttpServer::Serve(int fd) {
  std::string buffer;
  while (!stopping_.load()) {
    std::size_t end = buffer.find("\r\n\r\n");
    while (end == std::string::npos) {
      if (buffer.size() > kMaxRequestBytes) return;
      if (!WaitReadable(fd, kIdleTimeout)) return;
      char chunk[4096];
      const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(got));
      if (buffer[0] < 'A' || buffer[0] > 'Z') {
        // Not HTTP (a TLS handshake, say): answered as plain servers do.
        SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      }
      end = buffer.find("\r\n\r\n");
    }
    const std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);

    HttpRequest request;
    const std::size_t line_end = std::min(head.find("\r\n"), head.size());
    const std::string request_line = head.substr(0, line_end);
    const std::size_t first_space = request_line.find(' ');
    const std::size_t second_space = request_line.find(' ', first_space + 1);
    if (first_space == std::string::npos || second_space == std::string::npos) return;
    request.method = request_line.substr(0, first_space);
    request.path = request_line.substr(first_space + 1, second_space - first_space - 1);
    const std::string lower_head = ToLowerAscii(head);
    const bool keep_alive = lower_head.find("\r\nconnection: close") == std::string::npos &&
                            request_line.compare(second_space + 1, 8, "HTTP/1.0") != 0;
    {
      const std::lock_guard lock(mutex_);
      request.count = ++counts_[request.path];
      ++method_counts_[{request.method, request.path}];
      ++total_;
      peak_in_flight_ = std::max(peak_in_flight_, ++in_flight_);
    }
    const HttpReply reply = handler_(request);
    bool sent = false;
    if (!SleepUnlessStopped(reply.delay)) {
      std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason +
                         "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
      for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
      if (!keep_alive) text += "Connection: close\r\n";
      text += "\r\n";
      sent = SendAll(fd, text);
      if (sent && request.method != "HEAD" && !reply.body.empty()) {
        sent = !SleepUnlessStopped(reply.body_delay) && SendAll(fd, reply.body);
      }
    }
    {
      const std::lock_guard lock(mutex_);
      --in_flight_;
    }
    if (!sent || !keep_alive) return;
  }
}

}  // namespace quorvel::web
