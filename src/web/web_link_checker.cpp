#include "web/web_link_checker.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "foundation/text_utils.h"

namespace quorvel::web {
namespace {

using Clock = std::chrono::steady_clock;

// Flushed to the cache in batches: one transaction per answer would cost
// more than asking some of the links.
constexpr std::size_t kCacheBatch = 256;
// An answer dated further ahead than this is not trusted to be fresh.
constexpr std::chrono::hours kClockSkew{1};
// Kept answers older than the cache age and this are removed for good.
constexpr std::chrono::hours kLongestKept{24 * 30};
// Longer links are not asked: servers refuse them anyway.
constexpr std::size_t kMaxAddressLength = 8192;
// The loop wakes at least this often, so nothing waits on a missed event.
constexpr int kLongestPollMs = 1000;

std::string_view TrimHttpSpace(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsWebAddress(std::string_view url) {
  const std::string_view trimmed = TrimHttpSpace(url);
  return StartsWithIgnoreCaseAscii(trimmed, "http://") ||
         StartsWithIgnoreCaseAscii(trimmed, "https://");
}

/// The address a link asks for: blanks around it dropped, backslashes read
/// as slashes, and without its '#' part, which never reaches the server.
std::string AddressOf(std::string_view url) {
  std::string address(TrimHttpSpace(url));
  address.resize(std::min(address.find('#'), address.size()));
  std::replace(address.begin(), address.end(), '\\', '/');
  return address;
}

bool StartTransferLibrary() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  return code == CURLE_OK;
}

std::string TimeoutText(std::chrono::milliseconds timeout) {
  if (timeout.count() % 1000 == 0) {
    return "timed out after " + std::to_string(timeout.count() / 1000) + " s";
  }
  return "timed out after " + std::to_string(timeout.count()) + " ms";
}

WebAnswer Broken(WebError error, std::string reason) {
  WebAnswer answer;
  answer.verdict = WebVerdict::kBroken;
  answer.error = error;
  answer.reason = std::move(reason);
  return answer;
}

/// Delay named by a Retry-After value: seconds, or an HTTP date.
std::optional<Clock::duration> ParseRetryAfter(std::string_view value) {
  value = TrimHttpSpace(value);
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Anything past a day is as good as never.
    if (value.size() > 6) return std::chrono::hours(24);
    return std::chrono::seconds(std::stol(std::string(value)));
  }
  const std::time_t when = curl_getdate(std::string(value).c_str(), nullptr);
  if (when == -1) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  return std::chrono::seconds(when > now ? when - now : 0);
}

/// True for transfer errors that mean the server took the connection but
/// gave no usable answer, which some servers do for HEAD alone.
bool BrokeOffAnswer(CURLcode code) {
  switch (code) {
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

/// The library's words for a TLS failure without its prefixes:
/// "self-signed certificate" for "SSL certificate problem: self-signed
/// certificate", "wrong version number" for OpenSSL's
/// "error:0A00010B:SSL routines::wrong version number".
std::string TlsReason(std::string_view told) {
  for (const std::string_view prefix : {"SSL certificate problem: ", "SSL: "}) {
    if (told.starts_with(prefix)) told.remove_prefix(prefix.size());
  }
  if (told.starts_with("error:")) {
    if (const std::size_t at = told.rfind("::"); at != std::string_view::npos) {
      told.remove_prefix(at + 2);
    }
  }
  return std::string(told);
}

/// 64-bit FNV-1a, as hexadecimal digits.
std::string Fingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  std::string digits(16, '0');
  for (std::size_t i = digits.size(); i-- > 0; hash >>= 4)
    digits[i] = "0123456789abcdef"[hash & 15];
  return digits;
}

/// What changes the answer a server gives, besides the address.
std::string CacheProfile(const WebCheckOptions& options) {
  std::string text = options.insecure ? "insecure" : "verified:" + options.ca_file;
  text += '\n' + options.user_agent + '\n' + std::to_string(options.max_redirects);
  for (const std::string& header : options.headers) text += '\n' + header;
  return Fingerprint(text);
}

bool IsTlsError(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

}  // namespace

/// One address being asked, with everything its latest attempt learned.
struct WebLinkChecker::Request {
  std::string address;
  /// Scheme, host and port: the unit of the per-host limit.
  std::string host;
  /// Positions in the list given to Check that name this address.
  std::vector<std::size_t> indices;
  bool use_get = false;
  int retries = 0;
  /// When the link's time runs out; set when its first request starts.
  std::optional<Clock::time_point> deadline;
  CURL* easy = nullptr;

  // From the latest response's headers (redirects and 1xx reset them).
  int status = 0;
  std::string reason;
  std::optional<Clock::duration> retry_after;
  bool has_location = false;
  /// GET was cut off after the final answer's headers, as intended.
  bool stopped_at_body = false;
  /// Where the latest attempt's redirects led, when it followed any.
  std::string redirected_to;
  /// The transfer's own words for a failure; held only while it runs.
  std::unique_ptr<char[]> error_text;

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
};

std::size_t WebLinkChecker::Request::OnHeader(char* data, std::size_t size, std::size_t count,
                                              void* self) {
  auto* request = static_cast<Request*>(self);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  if (StartsWithIgnoreCaseAscii(line, "http/")) {
    // "HTTP/1.1 404 Not Found": a new response, so the old findings go.
    request->status = 0;
    request->reason.clear();
    request->retry_after.reset();
    request->has_location = false;
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      int status = 0;
      std::size_t digits = 0;
      while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') {
        status = status * 10 + (rest[digits] - '0');
        ++digits;
      }
      request->status = status;
      request->reason = std::string(TrimHttpSpace(rest.substr(digits)));
    }
  } else if (StartsWithIgnoreCaseAscii(line, "retry-after:")) {
    request->retry_after = ParseRetryAfter(line.substr(std::strlen("retry-after:")));
  } else if (StartsWithIgnoreCaseAscii(line, "location:")) {
    request->has_location = true;
  } else if (TrimHttpSpace(line).empty() && request->use_get && request->status >= 200 &&
             !(request->status / 100 == 3 && request->has_location)) {
    // The end of the final answer's headers: GET need read no further, even
    // when the body is slow to come.
    request->stopped_at_body = true;
    return 0;
  }
  return length;
}

std::size_t WebLinkChecker::Request::OnBody(char* /*data*/, std::size_t /*size*/,
                                            std::size_t /*count*/, void* self) {
  // Only the final answer's body gets here (the transfer skips those of the
  // redirects it follows), and its headers are all that is wanted.
  static_cast<Request*>(self)->stopped_at_body = true;
  return 0;
}

/// One call of Check: its requests, the queues that keep the limits, and
/// the loop that drives the transfers.
class WebLinkChecker::Run final {
 public:
  Run(WebLinkChecker& checker, const std::vector<std::string>& urls,
      const WebAnswerCallback& on_answer)
      : checker_(checker), urls_(urls), on_answer_(on_answer) {}

  ~Run() {
    for (const auto& request : requests_) {
      if (request->easy != nullptr) {
        curl_multi_remove_handle(multi(), request->easy);
        curl_easy_cleanup(request->easy);
      }
    }
  }

  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  bool Go() {
    if (!AnswerAtOnceOrQueue()) return false;
    while (!checker_.cancelled()) {
      PromoteDueRetries();
      StartReady();
      if (active_ == 0 && delayed_.empty()) return true;
      int running = 0;
      curl_multi_perform(multi(), &running);
      FinishDone();
      if (checker_.cancelled()) break;
      const bool all_answered = active_ == 0 && delayed_.empty();
      if (all_answered || (active_ < checker_.options_.max_requests && !ready_.empty())) continue;
      curl_multi_poll(multi(), nullptr, 0, PollTimeoutMs(), nullptr);
    }
    return false;
  }

 private:
  struct Host {
    int active = 0;
    bool in_ready = false;
    std::deque<Request*> waiting;
  };

  CURLM* multi() const { return static_cast<CURLM*>(checker_.multi_); }

  /// Answers what needs no request and queues one request per new address.
  /// false when cancelled meanwhile.
  bool AnswerAtOnceOrQueue() {
    std::unordered_map<std::string, Request*> by_address;
    for (std::size_t index = 0; index < urls_.size(); ++index) {
      if (checker_.cancelled()) return false;
      const std::string& url = urls_[index];
      if (!IsWebAddress(url)) {
        Deliver(index, NotAsked("not an http or https address"));
        continue;
      }
      if (url.size() > kMaxAddressLength) {
        Deliver(index,
                Broken(WebError::kBadAddress,
                       "address longer than " + std::to_string(kMaxAddressLength) + " characters"));
        continue;
      }
      if (checker_.IsExcluded(url)) {
        WebAnswer excluded = NotAsked("excluded");
        excluded.excluded = true;
        Deliver(index, std::move(excluded));
        continue;
      }
      std::string address = AddressOf(url);
      if (auto known = checker_.answered_.find(address); known != checker_.answered_.end()) {
        Deliver(index, known->second);
        continue;
      }
      if (!by_address.contains(address)) {
        if (std::optional<WebAnswer> cached = checker_.FromCache(address)) {
          checker_.answered_[address] = *cached;
          Deliver(index, std::move(*cached));
          continue;
        }
      }
      if (auto asking = by_address.find(address); asking != by_address.end()) {
        asking->second->indices.push_back(index);
        continue;
      }
      auto request = std::make_unique<Request>();
      request->address = std::move(address);
      request->indices.push_back(index);
      if (std::string why; !SetHost(*request, &why)) {
        Answer(*request, Broken(WebError::kBadAddress, why));
        continue;
      }
      by_address.emplace(request->address, request.get());
      Enqueue(request.get());
      requests_.push_back(std::move(request));
    }
    return !checker_.cancelled();
  }

  static WebAnswer NotAsked(std::string why) {
    WebAnswer answer;
    answer.verdict = WebVerdict::kNotAsked;
    answer.reason = std::move(why);
    return answer;
  }

  /// Reads the host and port; the address is refused when it has none.
  static bool SetHost(Request& request, std::string* why) {
    CURLU* url = curl_url();
    if (url == nullptr) {
      *why = "out of memory";
      return false;
    }
    CURLUcode code = curl_url_set(url, CURLUPART_URL, request.address.c_str(), CURLU_ALLOW_SPACE);
    char* host = nullptr;
    char* port = nullptr;
    char* scheme = nullptr;
    if (code == CURLUE_OK) code = curl_url_get(url, CURLUPART_HOST, &host, 0);
    if (code == CURLUE_OK) code = curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    if (code == CURLUE_OK) code = curl_url_get(url, CURLUPART_SCHEME, &scheme, 0);
    if (code == CURLUE_OK) {
      request.host = std::string(scheme) + "://" + host + ":" + port;
    } else {
      *why = std::string("malformed address (") + curl_url_strerror(code) + ")";
    }
    curl_free(host);
    curl_free(port);
    curl_free(scheme);
    curl_url_cleanup(url);
    return code == CURLUE_OK;
  }

  /// Queues a request to its host; a link asked again goes first, as its
  /// time is already running.
  void Enqueue(Request* request, bool again = false) {
    Host& host = hosts_[request->host];
    if (again) {
      host.waiting.push_front(request);
    } else {
      host.waiting.push_back(request);
    }
    MarkReady(host);
  }

  void MarkReady(Host& host) {
    if (!host.in_ready && !host.waiting.empty() && host.active < checker_.options_.max_per_host) {
      host.in_ready = true;
      ready_.push_back(&host);
    }
  }

  void StartReady() {
    while (active_ < checker_.options_.max_requests && !ready_.empty()) {
      Host& host = *ready_.front();
      ready_.pop_front();
      host.in_ready = false;
      Request* request = host.waiting.front();
      host.waiting.pop_front();
      if (Start(*request)) {
        ++host.active;
        ++active_;
      }
      MarkReady(host);
    }
  }

  bool Start(Request& request) {
    const WebCheckOptions& options = checker_.options_;
    const Clock::time_point now = Clock::now();
    if (!request.deadline) request.deadline = now + options.timeout;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*request.deadline - now);
    if (left.count() <= 0) {
      Answer(request, Broken(WebError::kTimeout, TimeoutText(options.timeout)));
      return false;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      Answer(request, Broken(WebError::kOther, "out of memory"));
      return false;
    }
    request.easy = easy;
    request.status = 0;
    request.reason.clear();
    request.retry_after.reset();
    request.has_location = false;
    request.stopped_at_body = false;
    request.redirected_to.clear();
    request.error_text = std::make_unique<char[]>(CURL_ERROR_SIZE);
    curl_easy_setopt(easy, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    if (request.use_get) {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.max_redirects));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.user_agent.c_str());
    if (checker_.headers_ != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, checker_.headers_);
    if (options.insecure) {
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (!options.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Request::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.error_text.get());
#if LIBCURL_VERSION_NUM >= 0x075700
    // Cancel and timeouts must not wait for a host name lookup to end.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    if (!options.use_environment_proxy) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    if (curl_multi_add_handle(multi(), easy) != CURLM_OK) {
      request.easy = nullptr;
      curl_easy_cleanup(easy);
      Answer(request, Broken(WebError::kOther, "the request could not be started"));
      return false;
    }
    return true;
  }

  void FinishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      Request* request = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
      long os_error = 0;
      curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_error);
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      long redirects = 0;
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
      char* last_address = nullptr;
      curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &last_address);
      if (redirects > 0 && last_address != nullptr) request->redirected_to = last_address;
      // The transfer's own reading of the status line wins over ours; the
      // reason phrase is ours only when both agree.
      if (status != request->status) request->reason.clear();
      request->status = static_cast<int>(status);
      curl_multi_remove_handle(multi(), easy);
      curl_easy_cleanup(easy);
      request->easy = nullptr;
      --active_;
      Host& host = hosts_[request->host];
      --host.active;
      MarkReady(host);
      if (checker_.cancelled()) return;
      Judge(*request, result, os_error);
      if (request->easy == nullptr) request->error_text.reset();
    }
  }

  /// Decides what an attempt's outcome means: an answer, or another try.
  void Judge(Request& request, CURLcode result, long os_error) {
    const WebCheckOptions& options = checker_.options_;
    const bool answered =
        result == CURLE_OK || (result == CURLE_WRITE_ERROR && request.stopped_at_body);
    if (answered && request.status != 0) {
      const int status = request.status;
      if (options.accept.Accepts(status)) {
        Answer(request, Answered(request, WebVerdict::kOk));
        return;
      }
      if ((status == 429 || status == 503) && request.retries < options.max_retries) {
        const Clock::duration wait =
            request.retry_after ? *request.retry_after : Backoff(request.retries);
        const Clock::time_point again = Clock::now() + wait;
        if (again + Headroom() <= *request.deadline) {
          ++request.retries;
          delayed_.emplace(again, &request);
          return;
        }
      }
      // Asking again at once would ignore a 429.
      if (!request.use_get && status >= 400 && status != 429) {
        request.use_get = true;
        Enqueue(&request, true);
        return;
      }
      Answer(request, Answered(request, WebVerdict::kBroken));
      return;
    }
    if (!request.use_get && BrokeOffAnswer(result)) {
      request.use_get = true;
      Enqueue(&request, true);
      return;
    }
    WebAnswer failure = Failure(request, result, os_error);
    // Those two name the redirects themselves.
    if (failure.error != WebError::kTooManyRedirects && failure.error != WebError::kBadRedirect) {
      failure.redirected_to = request.redirected_to;
    }
    Answer(request, std::move(failure));
  }

  static WebAnswer Answered(const Request& request, WebVerdict verdict) {
    WebAnswer answer;
    answer.verdict = verdict;
    answer.http_status = request.status;
    answer.reason = ReasonOf(request);
    answer.redirected_to = request.redirected_to;
    return answer;
  }

  /// The wait before asking again a server that gave no Retry-After.
  Clock::duration Backoff(int retries) const {
    return checker_.options_.first_retry_delay * (std::int64_t{1} << std::min(retries, 20));
  }

  /// The least time a retry must leave before the link's time runs out.
  Clock::duration Headroom() const {
    return std::min<Clock::duration>(std::chrono::seconds(1), checker_.options_.timeout / 10);
  }

  static std::string ReasonOf(const Request& request) {
    if (!request.reason.empty()) return request.reason;
    return std::string(StandardReasonPhrase(request.status));
  }

  WebAnswer Failure(const Request& request, CURLcode result, long os_error) const {
    const std::string told =
        request.error_text[0] != '\0' ? request.error_text.get() : curl_easy_strerror(result);
    switch (result) {
      case CURLE_OPERATION_TIMEDOUT:
        return Broken(WebError::kTimeout, TimeoutText(checker_.options_.timeout));
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return Broken(WebError::kDns, "host name not found");
      case CURLE_COULDNT_CONNECT:
        if (os_error == ECONNREFUSED) return Broken(WebError::kRefused, "connection refused");
        return Broken(WebError::kConnection, "could not connect");
      case CURLE_TOO_MANY_REDIRECTS:
        return Broken(
            WebError::kTooManyRedirects,
            "more than " + std::to_string(checker_.options_.max_redirects) + " redirects");
      case CURLE_UNSUPPORTED_PROTOCOL:
        return Broken(WebError::kBadRedirect, "redirected to an address that is not http or https");
      case CURLE_URL_MALFORMAT:
        return Broken(WebError::kBadAddress, "malformed address");
      default:
        break;
    }
    if (IsTlsError(result)) return Broken(WebError::kTls, "TLS: " + TlsReason(told));
    if (BrokeOffAnswer(result)) return Broken(WebError::kConnection, told);
    return Broken(WebError::kOther, told);
  }

  void PromoteDueRetries() {
    const Clock::time_point now = Clock::now();
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      Enqueue(delayed_.begin()->second, true);
      delayed_.erase(delayed_.begin());
    }
  }

  int PollTimeoutMs() const {
    if (delayed_.empty()) return kLongestPollMs;
    const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
        delayed_.begin()->first - Clock::now());
    return static_cast<int>(std::clamp<long long>(until.count() + 1, 0, kLongestPollMs));
  }

  /// Keeps the answer for later Checks and gives it for each position.
  void Answer(Request& request, WebAnswer answer) {
    if (request.deadline) checker_.Remember(request.address, answer);
    checker_.answered_[request.address] = answer;
    for (const std::size_t index : request.indices) {
      if (checker_.cancelled()) return;
      Deliver(index, answer);
    }
  }

  void Deliver(std::size_t index, WebAnswer answer) {
    if (checker_.cancelled()) return;
    answer.url = urls_[index];
    on_answer_(index, answer);
  }

  WebLinkChecker& checker_;
  const std::vector<std::string>& urls_;
  const WebAnswerCallback& on_answer_;
  std::vector<std::unique_ptr<Request>> requests_;
  std::unordered_map<std::string, Host> hosts_;
  /// Hosts with a waiting request and room for it, taken in turn.
  std::deque<Host*> ready_;
  /// Requests waiting out a Retry-After, by when they may go again.
  std::multimap<Clock::time_point, Request*> delayed_;
  int active_ = 0;
};

std::string WebCheckOptions::DefaultUserAgent() { return "Quorvel/" QUORVEL_VERSION; }

Result<std::unique_ptr<WebLinkChecker>> WebLinkChecker::Create(WebCheckOptions options,
                                                               WebAnswerCache* cache) {
  std::vector<LinkPattern> exclude;
  for (const std::string& pattern : options.exclude) {
    Result<LinkPattern> parsed = LinkPattern::Parse(pattern);
    if (!parsed) return parsed.error();
    exclude.push_back(std::move(parsed).value());
  }
  for (const std::string& header : options.headers) {
    if (Status checked = CheckHeaderLine(header); !checked) return checked.error();
  }
  std::string named_by = "--ca-file";
  if (options.ca_file.empty()) {
    // As the transfer library's own command-line tool reads them.
    for (const char* variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
      if (const char* file = std::getenv(variable); file != nullptr && file[0] != '\0') {
        options.ca_file = file;
        named_by = std::string("$") + variable;
        break;
      }
    }
  }
  // Found missing now, not as every https link failing with its own error.
  if (!options.ca_file.empty() && ::access(options.ca_file.c_str(), R_OK) != 0) {
    return Error{"cannot read the CA file " + options.ca_file + " (" + named_by + ")",
                 std::strerror(errno)};
  }
  CURLM* multi = StartTransferLibrary() ? curl_multi_init() : nullptr;
  if (multi == nullptr) return Error{"the HTTP library could not start", {}};
  curl_slist* headers = nullptr;
  for (const std::string& header : options.headers) {
    curl_slist* longer = curl_slist_append(headers, header.c_str());
    if (longer == nullptr) {
      curl_slist_free_all(headers);
      curl_multi_cleanup(multi);
      return Error{"the HTTP library could not start", "out of memory"};
    }
    headers = longer;
  }
  options.timeout = std::max(options.timeout, std::chrono::milliseconds(1));
  options.max_requests = std::max(options.max_requests, 1);
  options.max_per_host = std::max(options.max_per_host, 1);
  options.max_redirects = std::max(options.max_redirects, 0);
  options.max_retries = std::max(options.max_retries, 0);
  auto checker = std::unique_ptr<WebLinkChecker>(
      new WebLinkChecker(std::move(options), std::move(exclude), multi, headers, cache));
  if (cache != nullptr) {
    const auto oldest = std::max<std::chrono::seconds>(checker->options_.cache_age, kLongestKept);
    if (Status pruned = cache->ForgetOlderThan(WebAnswerCache::Clock::now() - oldest); !pruned) {
      checker->DropCache(pruned.error());
    }
  }
  return checker;
}

WebLinkChecker::WebLinkChecker(WebCheckOptions options, std::vector<LinkPattern> exclude,
                               void* multi, void* headers, WebAnswerCache* cache)
    : options_(std::move(options)),
      exclude_(std::move(exclude)),
      multi_(multi),
      headers_(headers),
      cache_(cache),
      cache_profile_(CacheProfile(options_)) {}

WebLinkChecker::~WebLinkChecker() {
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

Status WebLinkChecker::Check(const std::vector<std::string>& urls,
                             const WebAnswerCallback& on_answer) {
  bool done = false;
  if (!cancelled()) {
    Run run(*this, urls, on_answer);
    done = run.Go();
  }
  // What was answered before a cancel holds all the same.
  WriteToCache();
  if (done) return {};
  return Error{"web links were left unasked", "the check was cancelled"};
}

std::optional<WebAnswer> WebLinkChecker::FromCache(const std::string& address) {
  if (cache_ == nullptr) return std::nullopt;
  Result<std::optional<WebAnswerCache::Entry>> found = cache_->Find(cache_profile_, address);
  if (!found) {
    DropCache(found.error());
    return std::nullopt;
  }
  if (!*found) return std::nullopt;
  const WebAnswerCache::Entry& entry = **found;
  const auto age = WebAnswerCache::Clock::now() - entry.answered_at;
  if (age >= options_.cache_age || age < -kClockSkew ||
      !options_.accept.Accepts(entry.http_status)) {
    return std::nullopt;
  }
  WebAnswer answer;
  answer.verdict = WebVerdict::kOk;
  answer.http_status = entry.http_status;
  answer.reason = entry.reason;
  answer.redirected_to = entry.redirected_to;
  answer.from_cache = true;
  return answer;
}

void WebLinkChecker::Remember(const std::string& address, const WebAnswer& answer) {
  if (cache_ == nullptr) return;
  if (answer.verdict == WebVerdict::kOk) {
    WebAnswerCache::Entry entry;
    entry.http_status = answer.http_status;
    entry.reason = answer.reason;
    entry.redirected_to = answer.redirected_to;
    entry.answered_at = WebAnswerCache::Clock::now();
    to_keep_.emplace_back(address, std::move(entry));
  } else {
    to_forget_.push_back(address);
  }
  if (to_keep_.size() + to_forget_.size() >= kCacheBatch) WriteToCache();
}

void WebLinkChecker::WriteToCache() {
  if (cache_ != nullptr) {
    if (Status written = cache_->Update(cache_profile_, to_keep_, to_forget_); !written) {
      DropCache(written.error());
    }
  }
  to_keep_.clear();
  to_forget_.clear();
}

void WebLinkChecker::DropCache(const Error& error) {
  if (!cache_error_) cache_error_ = error;
  cache_ = nullptr;
}

void WebLinkChecker::Cancel() {
  cancelled_.store(true);
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool WebLinkChecker::IsExcluded(std::string_view url) {
  if (exclude_.empty()) return false;
  // A site links the same addresses from page after page.
  const auto [known, added] = excluded_.try_emplace(std::string(url), false);
  if (added) {
    known->second = std::any_of(exclude_.begin(), exclude_.end(),
                                [url](const LinkPattern& pattern) { return pattern.Matches(url); });
  }
  return known->second;
}

bool WebLinkChecker::WouldAsk(std::string_view url) {
  return IsWebAddress(url) && url.size() <= kMaxAddressLength && !IsExcluded(url);
}

}  // namespace quorvel::web
