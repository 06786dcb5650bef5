/*
 * Runs a small HTTP/1.1 server on a loopback address for tests. Start binds a port the kernel
 * picks and can set up TLS from PEM text; the constructor then starts the accept thread. Each
 * accepted connection runs Serve on its own thread: a TLS handshake when needed, then Exchange.
 * Exchange reads request heads, counts them under mutex_, asks the handler for a reply and writes
 * it. Stopping goes through one eventfd, stop_fd_, written once and watched by every wait, so
 * Stop, the destructor or the end of the lifetime wakes all threads before they are joined.
 */
#include "web/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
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

// A request head that grows past this many bytes without its blank line ends the connection
// unanswered.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// A kept-alive connection that stays quiet this long is closed.
constexpr std::chrono::seconds kIdleTimeout{10};

int PollMs(std::chrono::milliseconds timeout) {
  // poll takes whole milliseconds as an int. Clamping keeps a negative duration from becoming -1,
  // which would wait forever, and caps a long one at 60 s, after which callers simply wait again.
  return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000));
}

/// OpenSSL's queued errors as one text.
std::string TlsErrors() {
  std::string text;
  // ERR_get_error pops the oldest queued error and gives 0 when none is left, so the loop empties
  // this thread's queue.
  while (const unsigned long code = ERR_get_error()) {
    char line[256];
    ERR_error_string_n(code, line, sizeof line);
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text.empty() ? "unknown TLS error" : text;
}

std::string PemText(BIO* bio) {
  char* data = nullptr;
  // BIO_get_mem_data points `data` into the BIO's own buffer, so the text is copied before the BIO
  // is freed.
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

/// The TLS settings of a server with `tls`, or an error.
Result<SSL_CTX*> MakeTlsContext(const LoopbackCertificate& tls) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) return Error{"cannot set up TLS", TlsErrors()};
  // The memory BIOs read the PEM text in place. All four objects are freed once the context has
  // taken its own references to the certificate and key.
  BIO* certificate_bio =
      BIO_new_mem_buf(tls.certificate_pem.data(), static_cast<int>(tls.certificate_pem.size()));
  BIO* key_bio = BIO_new_mem_buf(tls.key_pem.data(), static_cast<int>(tls.key_pem.size()));
  X509* certificate = PEM_read_bio_X509(certificate_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  const bool ready = certificate != nullptr && key != nullptr &&
                     SSL_CTX_use_certificate(context, certificate) == 1 &&
                     SSL_CTX_use_PrivateKey(context, key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  BIO_free(certificate_bio);
  BIO_free(key_bio);
  if (!ready) {
    // The error text is read from the queue before the context is freed.
    Error error{"cannot use the certificate", TlsErrors()};
    SSL_CTX_free(context);
    return error;
  }
  return context;
}

}  // namespace

// Names compare without ASCII case, e.g. "content-type" finds "Content-Type". The first match
// wins, and a missing header gives the empty text.
std::string HttpRequest::Header(std::string_view name) const {
  const std::string lower = ToLowerAscii(name);
  for (const auto& [header, value] : headers) {
    if (ToLowerAscii(header) == lower) return value;
  }
  return {};
}

Result<LoopbackCertificate> MakeSelfSignedCertificate(const std::string& address) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  BIO* certificate_bio = BIO_new(BIO_s_mem());
  BIO* key_bio = BIO_new(BIO_s_mem());
  // Serials count up across the process, so two certificates made in one run never share one; the
  // atomic keeps this true across threads.
  static std::atomic<long> serial{1};
  const std::string names = "IP:" + address;
  bool made =
      key != nullptr && certificate != nullptr && certificate_bio != nullptr && key_bio != nullptr;
  if (made) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    // Version value 2 is X.509 v3, which the extensions need. The certificate is valid from an
    // hour before now to seven days after. CA:TRUE lets a client trust it as its own root, and the
    // IP name lets the client match it to the address it connects to.
    made = X509_set_version(certificate, 2) == 1 &&
           ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++) == 1 &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 86'400) != nullptr &&
           X509_set_pubkey(certificate, key) == 1 &&
           X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(address.c_str()), -1,
                                      -1, 0) == 1 &&
           X509_set_issuer_name(certificate, subject) == 1 &&
           AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE") &&
           AddExtension(certificate, NID_subject_alt_name, names.c_str()) &&
           X509_sign(certificate, key, EVP_sha256()) > 0 &&
           PEM_write_bio_X509(certificate_bio, certificate) == 1 &&
           PEM_write_bio_PrivateKey(key_bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  }
  LoopbackCertificate result;
  if (made) {
    result.certificate_pem = PemText(certificate_bio);
    result.key_pem = PemText(key_bio);
  }
  // The queued errors are taken before any object is freed, while they still describe the failed
  // step.
  const std::string errors = made ? std::string() : TlsErrors();
  BIO_free(certificate_bio);
  BIO_free(key_bio);
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (!made) return Error{"cannot make a certificate for " + address, errors};
  return result;
}

// The reply is a default HttpReply held back for `delay`, for tests of time-outs.
LoopbackHttpServer::Handler AnswerAfter(std::chrono::milliseconds delay) {
  return [delay](const HttpRequest&) {
    HttpReply reply;
    reply.delay = delay;
    return reply;
  };
}

Result<std::unique_ptr<LoopbackHttpServer>> LoopbackHttpServer::Start(
    Handler handler, const std::string& address, LoopbackServerLimits limits,
    const LoopbackCertificate* tls) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  // Port 0 lets the kernel choose a free port; getsockname reads the choice back into
  // socket_address.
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
  // A backlog of 256 queues connections that arrive while the acceptor is busy or full.
  if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&socket_address), sizeof socket_address) != 0 ||
      ::listen(listen_fd, 256) != 0 ||
      ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&socket_address), &length) != 0) {
    Error error{"cannot listen on " + address, std::strerror(errno)};
    ::close(listen_fd);
    return error;
  }
  SSL_CTX* tls_context = nullptr;
  if (tls != nullptr) {
    Result<SSL_CTX*> made = MakeTlsContext(*tls);
    if (!made) {
      ::close(listen_fd);
      return made.error();
    }
    tls_context = *made;
  }
  // Nothing ever reads this counter, so one write leaves it readable for every later poll on every
  // thread.
  const int stop_fd = ::eventfd(0, EFD_CLOEXEC);
  if (stop_fd < 0) {
    Error error{"cannot make an event file descriptor", std::strerror(errno)};
    ::close(listen_fd);
    SSL_CTX_free(tls_context);
    return error;
  }
  // The server now owns the listening socket, the eventfd and the TLS context, and frees them in
  // Stop and the destructor.
  return std::unique_ptr<LoopbackHttpServer>(
      new LoopbackHttpServer(std::move(handler), address, limits, listen_fd, stop_fd,
                             ntohs(socket_address.sin_port), tls_context));
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::string address,
                                       LoopbackServerLimits limits, int listen_fd, int stop_fd,
                                       int port, void* tls_context)
    : handler_(std::move(handler)),
      address_(std::move(address)),
      limits_(limits),
      listen_fd_(listen_fd),
      tls_context_(tls_context),
      stop_fd_(stop_fd),
      port_(port) {
  // The thread starts only after every field is set, since AcceptLoop reads them at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Stop joins every thread before the context is freed, so no connection still uses it.
  Stop();
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_context_));
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return std::string(tls_context_ != nullptr ? "https://" : "http://") + address_ + ":" +
         std::to_string(port_) + std::string(path);
}

// Counts requests for the path under any method; a path never asked for gives 0.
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
  // The fds are -1 after a first Stop, so the destructor's second call returns at once.
  if (stop_fd_ < 0) return;
  stopping_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  // The acceptor is joined before the swap, so no connection can be added after the list is taken.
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

bool LoopbackHttpServer::WaitFor(int fd, short events, std::chrono::milliseconds timeout) const {
  // True only when `fd` has an event and the stop is not signalled. A time-out, a poll error or
  // the stop give false. POLLHUP or POLLERR count as ready, and the read or write that follows
  // then fails.
  pollfd fds[2] = {{fd, events, 0}, {stop_fd_, POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(fds, 2, PollMs(timeout));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool LoopbackHttpServer::SleepUnlessStopped(std::chrono::milliseconds delay) const {
  if (delay.count() > 0) {
    pollfd stop = {stop_fd_, POLLIN, 0};
    // Sleeps for `delay` unless the stop cuts it short, and returns true when the server is
    // stopping. Without a stop it returns false once the delay has passed.
    while (::poll(&stop, 1, PollMs(delay)) < 0 && errno == EINTR) {
    }
  }
  return stopping_.load();
}

void LoopbackHttpServer::ReapFinished() {
  const std::lock_guard lock(connections_mutex_);
  // stable_partition moves finished connections to the end. Their threads have already finished,
  // so each join returns at once.
  auto finished = std::stable_partition(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return !c.done->load(); });
  for (auto it = finished; it != connections_.end(); ++it) it->thread.join();
  connections_.erase(finished, connections_.end());
}

void LoopbackHttpServer::AcceptLoop() {
  // The server stops itself once limits_.lifetime has passed, even if no one calls Stop.
  const auto deadline = std::chrono::steady_clock::now() + limits_.lifetime;
  while (!stopping_.load()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // At max_connections the loop polls the stop fd for 5 ms as a short sleep, then reaps, so a
    // connection that ends frees its slot.
    if (open_connections_.load() >= limits_.max_connections) {
      // Full: wait for a connection to end (or the stop) before accepting.
      pollfd stop = {stop_fd_, POLLIN, 0};
      ::poll(&stop, 1, 5);
      ReapFinished();
      continue;
    }
    // When nothing can be accepted, the loop goes back to check the stop flag and the deadline.
    if (!WaitReadable(listen_fd_, left)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ReapFinished();
    // The connection is counted before its thread starts, so the next limit check already sees it.
    ++open_connections_;
    // The done flag is shared by the thread and its list entry, so ReapFinished can tell which
    // threads have ended.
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
  // The same wake-up as Stop: connection threads waiting in polls return, and Stop later joins
  // them.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
}

void LoopbackHttpServer::Serve(int fd) {
  if (tls_context_ == nullptr) {
    Exchange(fd, nullptr);
    return;
  }
  // OpenSSL writes with write(), so a client gone away would raise SIGPIPE
  // and end the whole test program: on this thread it stays blocked.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // SIGPIPE is blocked on this thread only, so a failed write returns an error here instead.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  // Non-blocking, so each wait can also watch for the stop.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  SSL* tls = SSL_new(static_cast<SSL_CTX*>(tls_context_));
  if (tls == nullptr) return;
  SSL_set_fd(tls, fd);
  bool ready = false;
  // The handshake goes on while OpenSSL only needs more I/O. Any other error, ten quiet seconds or
  // the stop end the connection without an exchange.
  while (!stopping_.load()) {
    const int accepted = SSL_accept(tls);
    if (accepted == 1) {
      ready = true;
      break;
    }
    const int why = SSL_get_error(tls, accepted);
    if (why == SSL_ERROR_WANT_READ && WaitFor(fd, POLLIN, kIdleTimeout)) continue;
    if (why == SSL_ERROR_WANT_WRITE && WaitFor(fd, POLLOUT, kIdleTimeout)) continue;
    break;
  }
  if (ready) {
    Exchange(fd, tls);
    // Sends close_notify once and does not wait for the client's.
    SSL_shutdown(tls);
  }
  SSL_free(tls);
  // Leftover errors are cleared so a later TlsErrors on this thread reports none of them.
  ERR_clear_error();
}

// Appends one chunk of up to 4096 bytes and gives false on close, error, time-out or stop.
bool LoopbackHttpServer::ReadSome(int fd, void* tls, std::string& buffer) const {
  char chunk[4096];
  if (tls == nullptr) {
    // The plain socket stays blocking, so waiting first keeps recv from blocking past the idle
    // time-out or the stop.
    if (!WaitReadable(fd, kIdleTimeout)) return false;
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    // 0 means the client closed its side.
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  auto* ssl = static_cast<SSL*>(tls);
  while (!stopping_.load()) {
    const int got = SSL_read(ssl, chunk, sizeof chunk);
    if (got > 0) {
      buffer.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    const int why = SSL_get_error(ssl, got);
    if (why == SSL_ERROR_WANT_READ && WaitFor(fd, POLLIN, kIdleTimeout)) continue;
    if (why == SSL_ERROR_WANT_WRITE && WaitFor(fd, POLLOUT, kIdleTimeout)) continue;
    return false;
  }
  return false;
}

bool LoopbackHttpServer::SendAll(int fd, void* tls, std::string_view data) const {
  auto* ssl = static_cast<SSL*>(tls);
  while (!data.empty()) {
    if (ssl == nullptr) {
      // MSG_NOSIGNAL turns a closed peer into an EPIPE error rather than a SIGPIPE.
      const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (stopping_.load()) return false;
    const int sent = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    const int why = SSL_get_error(ssl, sent);
    // TLS can need a read to finish a write, so both wants are waited on.
    if (why == SSL_ERROR_WANT_WRITE && WaitFor(fd, POLLOUT, kIdleTimeout)) continue;
    if (why == SSL_ERROR_WANT_READ && WaitFor(fd, POLLIN, kIdleTimeout)) continue;
    return false;
  }
  return true;
}

void LoopbackHttpServer::Exchange(int fd, void* tls) {
  std::string buffer;
  while (!stopping_.load()) {
    // After a kept-alive request the buffer may already hold the start of the next head.
    std::size_t end = buffer.find("\r\n\r\n");
    while (end == std::string::npos) {
      // The size is checked before each read, so the buffer stays under kMaxRequestBytes plus one
      // 4096-byte chunk.
      if (buffer.size() > kMaxRequestBytes) return;
      if (!ReadSome(fd, tls, buffer)) return;
      // A method starts with an uppercase letter, so a first byte outside 'A'..'Z' marks the
      // stream as not HTTP.
      if (buffer[0] < 'A' || buffer[0] > 'Z') {
        // Not HTTP (a TLS handshake, say): answered as plain servers do.
        SendAll(fd, tls,
                "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      }
      end = buffer.find("\r\n\r\n");
    }
    const std::string head = buffer.substr(0, end);
    // Only the head and its blank line are consumed; no request body is read.
    buffer.erase(0, end + 4);

    HttpRequest request;
    // For "GET /a?x=1 HTTP/1.1" this gives method "GET" and path "/a?x=1", query included.
    const std::size_t line_end = std::min(head.find("\r\n"), head.size());
    const std::string request_line = head.substr(0, line_end);
    const std::size_t first_space = request_line.find(' ');
    const std::size_t second_space = request_line.find(' ', first_space + 1);
    // A request line without two spaces ends the connection unanswered.
    if (first_space == std::string::npos || second_space == std::string::npos) return;
    request.method = request_line.substr(0, first_space);
    request.path = request_line.substr(first_space + 1, second_space - first_space - 1);
    // `at` sits on the "\r\n" before each header line, and `start` skips past it.
    for (std::size_t at = line_end; at < head.size();) {
      const std::size_t start = at + 2;
      const std::size_t stop = std::min(head.find("\r\n", start), head.size());
      const std::string line = head.substr(start, stop - start);
      if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        // Blanks and tabs around the value are trimmed; a line without a colon is skipped.
        value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
        value.erase(std::min(value.find_last_not_of(" \t") + 1, value.size()));
        request.headers.emplace_back(line.substr(0, colon), std::move(value));
      }
      at = stop;
    }
    const std::string lower_head = ToLowerAscii(head);
    // The connection is kept unless the head has a "Connection: close" line (matched in lowercase)
    // or the version is HTTP/1.0.
    const bool keep_alive = lower_head.find("\r\nconnection: close") == std::string::npos &&
                            request_line.compare(second_space + 1, 8, "HTTP/1.0") != 0;
    {
      const std::lock_guard lock(mutex_);
      // request.count is 1 on the first request for a path and 2 on the next, so a handler can
      // answer retries differently.
      request.count = ++counts_[request.path];
      ++method_counts_[{request.method, request.path}];
      ++total_;
      // in_flight_ counts requests between handler and reply across all connections, and
      // peak_in_flight_ keeps its highest value.
      peak_in_flight_ = std::max(peak_in_flight_, ++in_flight_);
    }
    // The handler runs outside the mutex and may run on several connection threads at once.
    const HttpReply reply = handler_(request);
    bool sent = false;
    // The delay comes before the head. A stop during it sends nothing and ends the connection.
    if (!SleepUnlessStopped(reply.delay)) {
      std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason +
                         "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
      for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
      if (!keep_alive) text += "Connection: close\r\n";
      text += "\r\n";
      sent = SendAll(fd, tls, text);
      if (sent && request.method != "HEAD" && !reply.body.empty()) {
        // body_delay falls between head and body, so a client can get the head well before the
        // body.
        sent = !SleepUnlessStopped(reply.body_delay) && SendAll(fd, tls, reply.body);
      }
    }
    {
      const std::lock_guard lock(mutex_);
      --in_flight_;
    }
    // A failed send or a closing request ends the connection; otherwise the next head is read.
    if (!sent || !keep_alive) return;
  }
}

}  // namespace quorvel::web
