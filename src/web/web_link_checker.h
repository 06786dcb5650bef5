#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/error.h"
#include "foundation/link_pattern.h"
#include "web/web_answer.h"

namespace quorvel::web {

/// How web links are asked.
struct WebCheckOptions {
  /// The most one request may take, from its start to its answer (DNS,
  /// connection, TLS and redirects included). Below 1 ms counts as 1 ms.
  std::chrono::milliseconds timeout = std::chrono::seconds(20);
  /// Requests running at once, over all hosts (at least 1).
  int max_requests = 32;
  /// Requests running at once to one host and port (at least 1).
  int max_per_host = 4;
  /// Regular expressions (LinkPattern); a link any of them matches anywhere
  /// (the link as given) is not asked. Each link is matched once, however
  /// often it comes.
  std::vector<std::string> exclude;
  /// Sent as the User-Agent header.
  std::string user_agent = DefaultUserAgent();
  /// When false, proxies named in the environment (http_proxy, ...) are
  /// ignored and every request goes straight to its host, as the tests need.
  bool use_environment_proxy = true;

  /// "Quorvel/<version>".
  static std::string DefaultUserAgent();
};

/// Called once for each link given to Check, on the thread that runs Check,
/// as its answer arrives. `index` is the link's position in the list given.
using WebAnswerCallback = std::function<void(std::size_t index, const WebAnswer& answer)>;

/// Asks web servers whether links still work, many requests side by side on
/// one thread.
///
/// A link is asked only when it starts with "http://" or "https://" (any
/// case) and no exclude pattern matches it; every other link is answered at
/// once as kNotAsked. Each address (the link without its '#' part) is asked
/// at most once in the checker's life: repeats, in the same list or in a
/// later Check, get the answer already found. A request sends HEAD first and
/// GET (stopping after the headers) when HEAD gets a 4xx or 5xx other than
/// 429, or the server breaks off its answer to HEAD; redirects to http and
/// https are followed, at most 10. A 429 or 503 with Retry-After is asked
/// again after that delay, at most twice and at most 60 s of waiting in all.
class WebLinkChecker final {
 public:
  /// A checker; fails when an exclude pattern is not a valid LinkPattern or
  /// the transfer library cannot start.
  static Result<std::unique_ptr<WebLinkChecker>> Create(WebCheckOptions options);
  ~WebLinkChecker();
  WebLinkChecker(const WebLinkChecker&) = delete;
  WebLinkChecker& operator=(const WebLinkChecker&) = delete;

  /// Asks the links and calls `on_answer` once for each, as its answer comes
  /// in (those that need no request first, in list order). Blocks until every
  /// link is answered, or Cancel stops it (an error); a desktop program runs
  /// it on a worker thread. Only one Check at a time, and `on_answer` must
  /// not call Check.
  Status Check(const std::vector<std::string>& urls, const WebAnswerCallback& on_answer);

  /// Stops a running Check at once, from any thread, and makes later ones
  /// fail without asking anything; answers of requests it cut off
  /// are neither given nor kept. An answer being given on the checking thread
  /// as Cancel is called may still arrive; none after it. The checker must
  /// outlive the call.
  void Cancel();
  bool cancelled() const { return cancelled_.load(); }

  /// True when `url` would be asked (http or https, not excluded).
  bool WouldAsk(std::string_view url);

 private:
  struct Request;
  class Run;

  WebLinkChecker(WebCheckOptions options, std::vector<LinkPattern> exclude, void* multi);
  bool IsExcluded(std::string_view url);

  WebCheckOptions options_;
  std::vector<LinkPattern> exclude_;
  /// Whether each link met so far is excluded.
  std::unordered_map<std::string, bool> excluded_;
  /// The transfer library's multi handle (CURLM*), kept for the checker's
  /// life so connections are reused from one Check to the next.
  void* multi_;
  std::atomic<bool> cancelled_{false};
  /// Answers found, by address without its '#' part.
  std::unordered_map<std::string, WebAnswer> answered_;
};

}  // namespace quorvel::web
