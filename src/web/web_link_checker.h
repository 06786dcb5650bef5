#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/link_pattern.h"
#include "web/web_answer.h"
#include "web/web_answer_cache.h"
#include "web/web_option_text.h"

namespace quorvel::web {

/// How web links are asked.
struct WebCheckOptions {
  /// The most one link may take, from its first request's start to its
  /// answer: DNS, connection, TLS, redirects, the GET after a refused HEAD
  /// and the waits between retries all count. Below 1 ms counts as 1 ms.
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
  /// Extra request headers, each "Name: value" (CheckHeaderLine).
  std::vector<std::string> headers;
  /// The final statuses that mean the link works.
  AcceptedStatuses accept;
  /// Redirects followed before the link counts as broken.
  int max_redirects = 10;
  /// A 429 or 503 is asked again at most this often: after the delay its
  /// Retry-After names, else after `first_retry_delay`, doubled each time;
  /// never when the wait would end within a tenth of `timeout` (at most 1 s)
  /// of the link's time running out.
  int max_retries = 2;
  std::chrono::milliseconds first_retry_delay = std::chrono::seconds(1);
  /// Certificates are not checked: a self-signed or expired one is taken.
  bool insecure = false;
  /// A PEM file of certificates trusted besides the system's; when empty,
  /// the file $CURL_CA_BUNDLE or else $SSL_CERT_FILE names, if any.
  std::string ca_file;
  /// Kept answers older than this are asked again (with a cache only).
  std::chrono::seconds cache_age = std::chrono::hours(24);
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
/// later Check, get the answer already found. With a cache, a working
/// answer younger than `cache_age`, found asked the same way (certificate
/// checks, user agent, headers, redirects) and still accepted, is taken
/// from it, and each new answer is kept there (a broken one removes the
/// address). A request sends HEAD first and GET (stopping after the
/// headers) when HEAD gets a 4xx or 5xx other than 429 that is not
/// accepted, or the server breaks off its answer to HEAD; redirects to http
/// and https are followed, at most `max_redirects`.
class WebLinkChecker final {
 public:
  /// A checker; fails when an exclude pattern is not a valid LinkPattern, a
  /// header is not one, the CA file cannot be read or the transfer library
  /// cannot start. `cache`, if any, must outlive it.
  static Result<std::unique_ptr<WebLinkChecker>> Create(WebCheckOptions options,
                                                        WebAnswerCache* cache = nullptr);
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

  /// Why the cache stopped being used, once it failed; the links are then
  /// asked as if there were none.
  const std::optional<Error>& cache_error() const { return cache_error_; }

 private:
  struct Request;
  class Run;

  WebLinkChecker(WebCheckOptions options, std::vector<LinkPattern> exclude, void* multi,
                 void* headers, WebAnswerCache* cache);
  bool IsExcluded(std::string_view url);
  /// A working answer for `address` from the cache, when it has a fresh one.
  std::optional<WebAnswer> FromCache(const std::string& address);
  /// Notes an answer a server gave, for the cache.
  void Remember(const std::string& address, const WebAnswer& answer);
  /// Writes what Remember noted to the cache.
  void WriteToCache();
  void DropCache(const Error& error);

  WebCheckOptions options_;
  std::vector<LinkPattern> exclude_;
  /// Whether each link met so far is excluded.
  std::unordered_map<std::string, bool> excluded_;
  /// The transfer library's multi handle (CURLM*), kept for the checker's
  /// life so connections are reused from one Check to the next.
  void* multi_;
  /// The extra headers as the library takes them (curl_slist*), or nullptr.
  void* headers_;
  std::atomic<bool> cancelled_{false};
  /// Answers found, by address without its '#' part.
  std::unordered_map<std::string, WebAnswer> answered_;

  WebAnswerCache* cache_;
  /// Names how links are asked, so answers asked another way are not taken.
  std::string cache_profile_;
  std::vector<std::pair<std::string, WebAnswerCache::Entry>> to_keep_;
  std::vector<std::string> to_forget_;
  std::optional<Error> cache_error_;
};

}  // namespace quorvel::web
