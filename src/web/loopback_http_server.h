#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/error.h"

namespace quorvel::web {

/// A request as the loopback server read it.
struct HttpRequest {
  std::string method;
  /// The target as sent, query included ("/a?b=1").
  std::string path;
  /// How many requests for this path (any method) came in, this one included.
  int count = 0;
  /// The header lines in the order sent, names as sent, values without the
  /// blanks around them.
  std::vector<std::pair<std::string, std::string>> headers;

  /// The value of the first header named `name` (any letter case); empty
  /// when there is none.
  std::string Header(std::string_view name) const;
};

/// What the loopback server sends back.
struct HttpReply {
  int status = 200;
  std::string reason = "OK";
  /// Extra header lines, such as {"Location", "/next"}.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// Wait this long before answering (cut short when the server stops).
  std::chrono::milliseconds delay{0};
  /// Then send the headers, and wait this long before the body.
  std::chrono::milliseconds body_delay{0};
};

/// How far a loopback server may go.
struct LoopbackServerLimits {
  int max_connections = 256;
  std::chrono::seconds lifetime{300};
};

/// A certificate and its private key, both PEM.
struct LoopbackCertificate {
  std::string certificate_pem;
  std::string key_pem;
};

/// A new self-signed certificate for `address` (an IP address, named in
/// its subjectAltName), valid from an hour ago for a week: trusted as a CA
/// file it passes every check, and fails them without.
Result<LoopbackCertificate> MakeSelfSignedCertificate(const std::string& address = "127.0.0.1");

/// A small HTTP/1.1 server for tests and benchmarks: it listens on one
/// loopback address and an ephemeral port, serves each connection on a
/// thread of its own (keep-alive honoured), asks `handler` for each reply,
/// and counts requests by path. Given a certificate, it speaks HTTPS only.
/// Without one, bytes that cannot start a request (a TLS handshake) get
/// "400 Bad Request" and the connection closes. It is bounded: at most
/// `max_connections` connections at once (more wait to be accepted),
/// requests of at most 16 KiB, and it stops by itself after `lifetime`, or
/// when destroyed.
class LoopbackHttpServer final {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  /// A running server on `address` (which must lie in 127.0.0.0/8), with
  /// TLS when `tls` is given. `handler` is called from several threads at
  /// once.
  static Result<std::unique_ptr<LoopbackHttpServer>> Start(
      Handler handler, const std::string& address = "127.0.0.1", LoopbackServerLimits limits = {},
      const LoopbackCertificate* tls = nullptr);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  /// "http://127.0.0.1:<port>" + path ("https://" with TLS).
  std::string Url(std::string_view path) const;
  int port() const { return port_; }

  /// Requests for `path` so far, with any method or with `method` only.
  int Count(const std::string& path) const;
  int Count(const std::string& method, const std::string& path) const;
  int TotalCount() const;
  /// The most requests that were being answered at the same moment.
  int PeakInFlight() const;

  /// Stops accepting, ends every connection (replies still waiting are
  /// dropped) and joins the threads. Called by the destructor.
  void Stop();

 private:
  LoopbackHttpServer(Handler handler, std::string address, LoopbackServerLimits limits,
                     int listen_fd, int stop_fd, int port, void* tls_context);
  void AcceptLoop();
  void Serve(int fd);
  /// The connection's HTTP exchanges, over TLS when `tls` (SSL*) is set.
  void Exchange(int fd, void* tls);
  /// Appends what arrives next; false on close, error, stop or idle time.
  bool ReadSome(int fd, void* tls, std::string& buffer) const;
  bool SendAll(int fd, void* tls, std::string_view data) const;
  /// Waits for `events` on `fd`; false on stop, timeout or error.
  bool WaitFor(int fd, short events, std::chrono::milliseconds timeout) const;
  bool WaitReadable(int fd, std::chrono::milliseconds timeout) const {
    return WaitFor(fd, POLLIN, timeout);
  }
  /// Sleeps for `delay` or until the stop; true when stopping.
  bool SleepUnlessStopped(std::chrono::milliseconds delay) const;
  void ReapFinished();

  Handler handler_;
  std::string address_;
  LoopbackServerLimits limits_;
  int listen_fd_;
  /// The TLS settings (SSL_CTX*), or nullptr for plain HTTP.
  void* tls_context_;
  /// An eventfd written once at stop, so every wait wakes at once.
  int stop_fd_;
  int port_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::map<std::string, int> counts_;
  std::map<std::pair<std::string, std::string>, int> method_counts_;
  int total_ = 0;
  int in_flight_ = 0;
  int peak_in_flight_ = 0;

  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex connections_mutex_;
  std::vector<Connection> connections_;
  std::atomic<int> open_connections_{0};
  std::thread acceptor_;
};

/// A handler that answers every request "200 OK" after `delay`: a slow
/// server, or with a long delay one that keeps a run waiting.
LoopbackHttpServer::Handler AnswerAfter(std::chrono::milliseconds delay);

}  // namespace quorvel::web
