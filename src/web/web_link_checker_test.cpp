/*
 * Checks WebLinkChecker against a loopback HTTP server whose Route answers each path with one
 * fixed kind of reply, such as a status, a redirect, a delay or a body. Each test builds options
 * from Options(), creates a checker, runs Check over a list of URLs and gathers the callbacks by
 * index in Answers. It then compares verdicts, statuses, error kinds and failure texts, and counts
 * how many HEAD and GET requests the server saw. The server's counts build up across Check calls
 * and runs, so the order of steps within a test matters. A test that needs its own handler, TLS or
 * fresh counts starts its own server.
 */
#include "web/web_link_checker.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"
#include "web/loopback_http_server.h"

namespace quorvel::web {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The base for every reply Route gives: a status and reason, with no headers and no body.
HttpReply Reply(int status, std::string reason) {
  HttpReply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  return reply;
}

// Relative targets such as "/chain/2" resolve against the same server; the ftp target is there to
// test the bad-redirect case.
HttpReply Redirect(std::string location) {
  HttpReply reply = Reply(302, "Found");
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

// Takes the reply by value so it can wrap a Reply(...) temporary directly.
HttpReply WithHeader(HttpReply reply, std::string name, std::string value) {
  reply.headers.emplace_back(std::move(name), std::move(value));
  return reply;
}

// Every case the checker has to tell apart, one path each.
HttpReply Route(const HttpRequest& request) {
  // `head` lets a path answer HEAD and GET differently, which is how the GET fallback is tested.
  const std::string& path = request.path;
  const bool head = request.method == "HEAD";
  if (path == "/ok") return Reply(200, "OK");
  if (path == "/missing") return Reply(404, "Not Found");
  if (path == "/error") return Reply(500, "Internal Server Error");
  // An empty reason; the expected text "404 Not Found" shows the checker supplies the standard
  // reason itself.
  if (path == "/no-reason") return Reply(404, "");
  if (path == "/gone") return Reply(410, "Gone Fishing");
  // Only GET sees the 200, so a kOk verdict proves the checker fell back to GET after a 405.
  if (path == "/head-refused") return head ? Reply(405, "Method Not Allowed") : Reply(200, "OK");
  if (path == "/head-unknown-big") {
    if (head) return Reply(501, "Not Implemented");
    HttpReply reply = Reply(200, "OK");
    // 4 << 20 is 4,194,304 bytes; the link still counts as working within the 2 s timeout because
    // GET stops at the headers.
    reply.body.assign(4 << 20, 'x');  // read no further than the headers
    return reply;
  }
  if (path == "/head-refused-slow-body") {
    // The headers come at once; the body would come after the timeout.
    if (head) return Reply(405, "Method Not Allowed");
    HttpReply reply = Reply(200, "OK");
    // 5 s is past the 2 s timeout, so a kOk verdict shows the GET ended at the headers and did not
    // wait for the body.
    reply.body_delay = seconds(5);
    reply.body = "late";
    return reply;
  }
  // Three redirects to reach /chain/0. With max_redirects 2, /chain/3 is too far while /chain/2
  // (two redirects) still works.
  if (path == "/chain/3") return Redirect("/chain/2");
  if (path == "/chain/2") return Redirect("/chain/1");
  if (path == "/chain/1") return Redirect("/chain/0");
  if (path == "/chain/0") return Reply(200, "OK");
  // This loop never ends. The first request plus 10 redirects makes 11 requests, and /loop/a gets
  // the 1st, 3rd, ... 11th, which is 6 HEADs.
  if (path == "/loop/a") return Redirect("/loop/b");
  if (path == "/loop/b") return Redirect("/loop/a");
  if (path == "/to-ftp") return Redirect("ftp://127.0.0.1/file");
  if (path == "/busy-once") {
    // From the second request on, this path answers 200, so one retry turns the 429 into a working
    // link.
    if (request.count > 1) return Reply(200, "OK");
    return WithHeader(Reply(429, "Too Many Requests"), "Retry-After", "1");
  }
  // With a 2 s timeout the margin is a tenth, 0.2 s. The retry at 1 s is allowed, but one at 2 s
  // would end past 1.8 s, so 2 HEADs. With 2.5 s the cutoff is 2.25 s, so 3 HEADs.
  if (path == "/busy") return WithHeader(Reply(429, "Too Many Requests"), "Retry-After", "1");
  // A 60 s wait would end far past the link's time, so the 429 is the answer at once with one
  // HEAD.
  if (path == "/busy-a-minute") {
    return WithHeader(Reply(429, "Too Many Requests"), "Retry-After", "60");
  }
  // With no Retry-After, the waits are first_retry_delay doubled: 50, 100 and 200 ms (350 ms in
  // all) for three retries.
  if (path == "/always-busy") return Reply(429, "Too Many Requests");
  // The prefix match lets a copy with a query, "/unavailable-once?again", behave the same while
  // the server counts it separately.
  if (path.starts_with("/unavailable-once")) {
    return request.count > 1 ? Reply(200, "OK") : Reply(503, "Service Unavailable");
  }
  if (path == "/forbidden") return Reply(403, "Forbidden");
  // A 120 s Retry-After means no retry, but a 503 is a 5xx, so GET follows: one HEAD, one GET.
  if (path == "/unavailable") {
    return WithHeader(Reply(503, "Service Unavailable"), "Retry-After", "120");
  }
  // /slow outlasts the 2 s timeout. /wait keeps requests open long enough to overlap for the
  // limits test. /never holds for 60 s for the cancel test. The prefix matches let query copies be
  // distinct addresses.
  if (path == "/slow" || path.starts_with("/wait") || path.starts_with("/never")) {
    HttpReply reply = Reply(200, "OK");
    reply.delay = path == "/slow"             ? seconds(5)
                  : path.starts_with("/wait") ? milliseconds(250)
                                              : seconds(60);
    return reply;
  }
  return Reply(404, "Not Found");
}

/// An http address on loopback where nothing listens.
std::string ClosedPortUrl() {
  // The zeroed address has port 0, so bind takes a free port and getsockname reads it back.
  // Closing the socket without listen leaves nothing on that port, so the connection is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

/// Every answer given, by position.
struct Answers {
  // A vector per index lets the tests prove each link got exactly one callback, not merely some
  // callback.
  std::map<std::size_t, std::vector<WebAnswer>> by_index;

  // Captures `this`, so the Answers must outlive every Check it is passed to. Callbacks come on
  // Check's thread, so no lock is needed.
  WebAnswerCallback Callback() {
    return
        [this](std::size_t index, const WebAnswer& answer) { by_index[index].push_back(answer); };
  }
};

class WebLinkCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh server per test, so every count starts at zero.
    auto started = LoopbackHttpServer::Start(&Route);
    ASSERT_TRUE(started.ok()) << started.error().Message();
    server_ = std::move(started).value();
  }

  static WebCheckOptions Options() {
    WebCheckOptions options;
    // Generous for a sanitizer build, where loading the certificate store
    // for the first TLS handshake holds up every transfer for a while.
    options.timeout = seconds(2);
    // Keeps an http_proxy set in the environment from catching the loopback requests.
    options.use_environment_proxy = false;
    return options;
  }

  // Uses EXPECT because ASSERT cannot return a value; callers follow up with ASSERT_NE on the
  // nullptr it gives on failure.
  static std::unique_ptr<WebLinkChecker> Checker(const WebCheckOptions& options) {
    auto checker = WebLinkChecker::Create(options);
    EXPECT_TRUE(checker.ok()) << checker.error().Message();
    return checker ? std::move(checker).value() : nullptr;
  }

  std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(WebLinkCheckerTest, AnswersEachKindOfServerReply) {
  struct Case {
    std::string url;
    WebVerdict verdict;
    int http_status;
    WebError error;
    std::string failure;  // what WebFailureText starts with
    std::string counted;  // path whose requests are counted, if any
    // The HEAD and GET counts expected for `counted`.
    int heads;
    int gets;
  };
  // A name with a label over 63 characters is refused by the resolver
  // library itself, so the lookup fails without sending a query anywhere.
  const std::string unresolvable = "http://" + std::string(70, 'x') + ".invalid/";
  // All cases go in one Check, so they run side by side. The https, refused and DNS cases never
  // reach the server's HTTP handling, so they leave `counted` empty. /chain/3 is counted at
  // /chain/0 to show the redirect ended there with HEAD.
  const Case cases[] = {
      {server_->Url("/ok"), WebVerdict::kOk, 200, WebError::kNone, "", "/ok", 1, 0},
      {server_->Url("/missing"), WebVerdict::kBroken, 404, WebError::kNone, "404 Not Found",
       "/missing", 1, 1},
      {server_->Url("/error"), WebVerdict::kBroken, 500, WebError::kNone,
       "500 Internal Server Error", "/error", 1, 1},
      {server_->Url("/no-reason"), WebVerdict::kBroken, 404, WebError::kNone, "404 Not Found",
       "/no-reason", 1, 1},
      {server_->Url("/gone"), WebVerdict::kBroken, 410, WebError::kNone, "410 Gone Fishing",
       "/gone", 1, 1},
      {server_->Url("/head-refused"), WebVerdict::kOk, 200, WebError::kNone, "", "/head-refused", 1,
       1},
      {server_->Url("/head-unknown-big"), WebVerdict::kOk, 200, WebError::kNone, "",
       "/head-unknown-big", 1, 1},
      {server_->Url("/head-refused-slow-body"), WebVerdict::kOk, 200, WebError::kNone, "",
       "/head-refused-slow-body", 1, 1},
      {server_->Url("/chain/3"), WebVerdict::kOk, 200, WebError::kNone, "", "/chain/0", 1, 0},
      // The first request and ten redirects: a, b, a, ... a.
      {server_->Url("/loop/a"), WebVerdict::kBroken, 0, WebError::kTooManyRedirects,
       "more than 10 redirects", "/loop/a", 6, 0},
      {server_->Url("/to-ftp"), WebVerdict::kBroken, 0, WebError::kBadRedirect,
       "redirected to an address that is not http or https", "/to-ftp", 1, 0},
      // A timeout is not asked again with GET: it would cost the timeout twice.
      {server_->Url("/slow"), WebVerdict::kBroken, 0, WebError::kTimeout, "timed out after 2 s",
       "/slow", 1, 0},
      {server_->Url("/busy-once"), WebVerdict::kOk, 200, WebError::kNone, "", "/busy-once", 2, 0},
      // Asked again after 1 s; once more would end past the link's 2 s.
      {server_->Url("/busy"), WebVerdict::kBroken, 429, WebError::kNone, "429 Too Many Requests",
       "/busy", 2, 0},
      // Retry-After beyond the link's time: no retry, but HEAD's error is
      // asked again with GET.
      {server_->Url("/unavailable"), WebVerdict::kBroken, 503, WebError::kNone,
       "503 Service Unavailable", "/unavailable", 1, 1},
      // A TLS handshake with a server that speaks plain HTTP fails.
      {"https://127.0.0.1:" + std::to_string(server_->port()) + "/ok", WebVerdict::kBroken, 0,
       WebError::kTls, "TLS: ", "", 0, 0},
      {ClosedPortUrl(), WebVerdict::kBroken, 0, WebError::kRefused, "connection refused", "", 0, 0},
      {unresolvable, WebVerdict::kBroken, 0, WebError::kDns, "host name not found", "", 0, 0},
  };
  std::vector<std::string> urls;
  for (const Case& c : cases) urls.push_back(c.url);

  auto checker = Checker(Options());
  ASSERT_NE(checker, nullptr);
  Answers answers;
  EXPECT_TRUE(checker->Check(urls, answers.Callback()));

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.url);
    // ASSERT rather than EXPECT, because front() on an empty vector would be undefined.
    ASSERT_EQ(answers.by_index[i].size(), 1u);
    const WebAnswer& answer = answers.by_index[i].front();
    EXPECT_EQ(answer.url, c.url);
    EXPECT_EQ(answer.verdict, c.verdict);
    EXPECT_EQ(answer.http_status, c.http_status);
    EXPECT_EQ(answer.error, c.error);
    // A prefix match, because the TLS reason goes on with the library's own detail.
    EXPECT_TRUE(WebFailureText(answer).starts_with(c.failure)) << WebFailureText(answer);
    if (!c.counted.empty()) {
      EXPECT_EQ(server_->Count("HEAD", c.counted), c.heads);
      EXPECT_EQ(server_->Count("GET", c.counted), c.gets);
    }
    // Only the redirects followed to an answer are noted.
    const bool redirected = c.url.ends_with("/chain/3");
    // Only /chain/3 ends after redirects; every other answer leaves redirected_to empty.
    EXPECT_EQ(answer.redirected_to, redirected ? server_->Url("/chain/0") : "");
    EXPECT_FALSE(answer.from_cache);
  }
}

TEST_F(WebLinkCheckerTest, RetriesBackOffWithinTheLinksTime) {
  WebCheckOptions options = Options();
  // A tenth of 2.5 s gives a 250 ms margin: no retry may end after 2.25 s.
  options.timeout = milliseconds(2500);
  options.first_retry_delay = milliseconds(50);
  options.max_retries = 3;
  struct Case {
    std::string path;
    int http_status;
    int heads;
  };
  const Case cases[] = {
      // 503 with no Retry-After: asked again after the first delay.
      {"/unavailable-once", 200, 2},
      // Three retries after 50, 100 and 200 ms, then the 429 stands.
      {"/always-busy", 429, 4},
      // At 0, 1 and 2 s; the next would end past 2.5 s.
      {"/busy", 429, 3},
      // A minute is past the link's time: answered at once, not held.
      {"/busy-a-minute", 429, 1},
  };
  std::vector<std::string> urls;
  for (const Case& c : cases) urls.push_back(server_->Url(c.path));
  auto checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  Answers answers;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(checker->Check(urls, answers.Callback()));
  // Far below 60 s, which shows /busy-a-minute was answered at once and not held.
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(30));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_EQ(answers.by_index[i].size(), 1u);
    EXPECT_EQ(answers.by_index[i].front().http_status, cases[i].http_status);
    EXPECT_EQ(server_->Count("HEAD", cases[i].path), cases[i].heads);
    // No path here ever gets a GET: a 429 never falls back to one, and the 503 path recovers on
    // its retry.
    EXPECT_EQ(server_->Count("GET", cases[i].path), 0);
  }

  // No retries: the first 503 is the answer, and GET is tried as for any 5xx.
  options.max_retries = 0;
  // A new checker, because the options are fixed when it is created.
  checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  Answers once;
  // /unavailable-once was already served twice above; the query makes a new address with its own
  // count, so HEAD gets the 503.
  EXPECT_TRUE(checker->Check({server_->Url("/unavailable-once?again")}, once.Callback()));
  // kOk comes from the GET fallback, which is the path's second request and gets 200.
  EXPECT_EQ(once.by_index[0].front().verdict, WebVerdict::kOk);
  EXPECT_EQ(server_->Count("HEAD", "/unavailable-once?again"), 1);
  EXPECT_EQ(server_->Count("GET", "/unavailable-once?again"), 1);
}

TEST_F(WebLinkCheckerTest, AcceptedStatusesAndRedirectLimits) {
  WebCheckOptions options = Options();
  // Makes 403 a working status besides the 2xx range.
  options.accept = *AcceptedStatuses::Parse("200-299,403");
  options.max_redirects = 2;
  auto checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  const std::vector<std::string> urls = {server_->Url("/forbidden"), server_->Url("/missing"),
                                         server_->Url("/chain/3"), server_->Url("/chain/2")};
  Answers answers;
  EXPECT_TRUE(checker->Check(urls, answers.Callback()));
  const WebAnswer& forbidden = answers.by_index[0].front();
  EXPECT_EQ(forbidden.verdict, WebVerdict::kOk);
  EXPECT_EQ(forbidden.http_status, 403);
  // An accepted answer to HEAD needs no GET.
  EXPECT_EQ(server_->Count("/forbidden"), 1);
  EXPECT_EQ(answers.by_index[1].front().verdict, WebVerdict::kBroken);
  const WebAnswer& too_far = answers.by_index[2].front();
  EXPECT_EQ(too_far.error, WebError::kTooManyRedirects);
  EXPECT_EQ(too_far.reason, "more than 2 redirects");
  EXPECT_EQ(WebStatusText(too_far), "Broken web link (too many redirects)");
  const WebAnswer& moved = answers.by_index[3].front();
  EXPECT_EQ(moved.verdict, WebVerdict::kOk);
  EXPECT_EQ(moved.redirected_to, server_->Url("/chain/0"));
  EXPECT_EQ(WebStatusText(moved), "Web link (redirected to " + server_->Url("/chain/0") + ")");
}

TEST_F(WebLinkCheckerTest, SendsTheUserAgentAndHeadersGiven) {
  // Guards `seen` between the server's handler and the test's reads.
  std::mutex mutex;
  std::vector<HttpRequest> seen;
  auto started = LoopbackHttpServer::Start([&](const HttpRequest& request) {
    const std::lock_guard lock(mutex);
    seen.push_back(request);
    return Reply(200, "OK");
  });
  ASSERT_TRUE(started.ok()) << started.error().Message();
  auto& server = *started;

  WebCheckOptions options = Options();
  auto checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  Answers answers;
  EXPECT_TRUE(checker->Check({server->Url("/plain")}, answers.Callback()));
  options.user_agent = "LinkBot/2 (+https://example.com/bot)";
  options.headers = {"X-Token: abc def", "Accept-Language: de"};
  // Headers and user agent are set at creation, so a new checker is needed to send them.
  checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  EXPECT_TRUE(checker->Check({server->Url("/dressed")}, answers.Callback()));

  const std::lock_guard lock(mutex);
  // Two requests, one per Check: a 200 to HEAD needs no GET.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Header("User-Agent"), WebCheckOptions::DefaultUserAgent());
  EXPECT_TRUE(seen[0].Header("User-Agent").starts_with("Quorvel/"));
  EXPECT_EQ(seen[0].Header("X-Token"), "");
  // Asked for in lower case, since HTTP header names ignore case.
  EXPECT_EQ(seen[1].Header("user-agent"), "LinkBot/2 (+https://example.com/bot)");
  EXPECT_EQ(seen[1].Header("X-Token"), "abc def");
  EXPECT_EQ(seen[1].Header("Accept-Language"), "de");

  // The CR LF would start a second header line, so creation must refuse the value.
  options.headers = {"X-Token: a\r\nX-Injected: b"};
  EXPECT_FALSE(WebLinkChecker::Create(options).ok());
}

/// Sets an environment variable for the life of the object.
class ScopedVariable final {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Saves any value already set, so the destructor can put it back.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    // Restores the old value, or unsets the variable if there was none.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable twice.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(WebLinkCheckerTest, TrustsASelfSignedServerOnlyWhenTold) {
  const auto certificate = MakeSelfSignedCertificate("127.0.0.1");
  ASSERT_TRUE(certificate.ok()) << certificate.error().Message();
  auto started = LoopbackHttpServer::Start(&Route, "127.0.0.1", {}, &*certificate);
  ASSERT_TRUE(started.ok()) << started.error().Message();
  auto& server = *started;
  const testing::TempFolder folder;
  // The same PEM serves as the --ca-file and as the value of both environment variables.
  const std::string ca_file = folder.Write("staging.pem", certificate->certificate_pem);
  const std::string url = server->Url("/ok");
  ASSERT_TRUE(url.starts_with("https://")) << url;
  // Clears both variables so only the case under test names a CA file; a value set on the machine
  // could otherwise make the first case pass.
  const ScopedVariable no_bundle("CURL_CA_BUNDLE", nullptr);
  const ScopedVariable no_file("SSL_CERT_FILE", nullptr);

  struct Case {
    const char* name;
    bool insecure;
    std::string ca_file;
    const char* variable;
    WebVerdict verdict;
  };
  const Case cases[] = {
      {"system store only", false, "", nullptr, WebVerdict::kBroken},
      {"--insecure", true, "", nullptr, WebVerdict::kOk},
      {"--ca-file", false, ca_file, nullptr, WebVerdict::kOk},
      {"$SSL_CERT_FILE", false, "", "SSL_CERT_FILE", WebVerdict::kOk},
      {"$CURL_CA_BUNDLE", false, "", "CURL_CA_BUNDLE", WebVerdict::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for its own case only and reset at the end of each pass through the loop.
    std::optional<ScopedVariable> variable;
    if (c.variable != nullptr) variable.emplace(c.variable, ca_file.c_str());
    WebCheckOptions options = Options();
    options.insecure = c.insecure;
    options.ca_file = c.ca_file;
    // A new checker per case, since the CA file and certificate checks are read at creation.
    auto checker = Checker(options);
    ASSERT_NE(checker, nullptr);
    Answers answers;
    EXPECT_TRUE(checker->Check({url}, answers.Callback()));
    ASSERT_EQ(answers.by_index[0].size(), 1u);
    const WebAnswer& answer = answers.by_index[0].front();
    EXPECT_EQ(answer.verdict, c.verdict) << WebFailureText(answer);
    if (c.verdict == WebVerdict::kBroken) {
      EXPECT_EQ(answer.error, WebError::kTls);
      EXPECT_EQ(answer.reason, "TLS: self-signed certificate");
      EXPECT_EQ(WebStatusText(answer), "Broken web link (TLS: self-signed certificate)");
    }
  }
  // Each of the four working cases reaches HTTP and sends at least one HEAD.
  EXPECT_GE(server->Count("HEAD", "/ok"), 4);

  // A CA file that cannot be read fails at once, naming who named it.
  WebCheckOptions options = Options();
  options.ca_file = folder / "missing.pem";
  auto refused = WebLinkChecker::Create(options);
  ASSERT_FALSE(refused.ok());
  // The error names the file and which setting named it.
  EXPECT_NE(refused.error().what.find("missing.pem (--ca-file)"), std::string::npos);
  const ScopedVariable missing("SSL_CERT_FILE", (folder / "gone.pem").c_str());
  // Default options with $SSL_CERT_FILE naming a missing file fail the same way.
  refused = WebLinkChecker::Create(Options());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().what.find("gone.pem ($SSL_CERT_FILE)"), std::string::npos);
}

/// Moves every kept answer `age` into the past, as if asked that long ago.
void AgeTheCache(const std::string& path, std::chrono::seconds age) {
  sqlite3* db = nullptr;
  // Opens the cache's database directly and shifts answered_at back by the age in seconds; 48 h is
  // 172800.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string sql =
      "UPDATE web_answers SET answered_at = answered_at - " + std::to_string(age.count());
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(WebLinkCheckerTest, TheCacheAnswersWorkingLinksOfTheNextRun) {
  const testing::TempFolder folder;
  const std::string path = folder / "web-answers.db";
  // "/ok#again" is the same address as "/ok", so it is answered along with it.
  const std::vector<std::string> urls = {server_->Url("/ok"), server_->Url("/missing"),
                                         server_->Url("/chain/3"), server_->Url("/forbidden"),
                                         server_->Url("/ok#again")};
  /// One run as a new program makes it: a checker over the cache on disk.
  const auto run = [&](const WebCheckOptions& options) {
    // Opens the cache anew on each run, as a new program would.
    auto cache = WebAnswerCache::Open(path);
    EXPECT_TRUE(cache.ok()) << cache.error().Message();
    auto checker = WebLinkChecker::Create(options, cache ? cache->get() : nullptr);
    EXPECT_TRUE(checker.ok());
    Answers answers;
    if (checker) {
      EXPECT_TRUE((*checker)->Check(urls, answers.Callback()));
      // A cache failure would make the later counts meaningless, since every link would then be
      // asked.
      EXPECT_FALSE((*checker)->cache_error()) << (*checker)->cache_error()->Message();
    }
    return answers;
  };
  const auto asked = [&](const std::string& target) { return server_->Count("HEAD", target); };

  WebCheckOptions options = Options();
  options.accept = *AcceptedStatuses::Parse("200-299,403");
  Answers first = run(options);
  // Asked once even though it is listed twice.
  EXPECT_EQ(asked("/ok"), 1);
  EXPECT_FALSE(first.by_index[0].front().from_cache);

  // The next run asks only the broken link again.
  Answers second = run(options);
  EXPECT_EQ(asked("/ok"), 1);
  // /chain/3's kept answer means its redirect target is not asked again.
  EXPECT_EQ(asked("/chain/0"), 1);
  EXPECT_EQ(asked("/forbidden"), 1);
  // Broken answers are not kept, so /missing is asked again.
  EXPECT_EQ(asked("/missing"), 2);
  for (const std::size_t i : {0u, 2u, 3u, 4u}) {
    const WebAnswer& answer = second.by_index[i].front();
    EXPECT_TRUE(answer.from_cache) << urls[i];
    EXPECT_EQ(answer.url, urls[i]);
    EXPECT_EQ(answer.verdict, WebVerdict::kOk);
  }
  EXPECT_EQ(second.by_index[2].front().redirected_to, server_->Url("/chain/0"));
  EXPECT_EQ(second.by_index[3].front().http_status, 403);
  EXPECT_FALSE(second.by_index[1].front().from_cache);

  // Answers asked another way do not count: certificates unchecked, or a
  // 403 no longer accepted (which is broken now, and forgotten).
  WebCheckOptions insecure = options;
  insecure.insecure = true;
  // Certificates unchecked is a different way of asking, so /ok and /forbidden are asked again.
  run(insecure);
  EXPECT_EQ(asked("/ok"), 2);
  EXPECT_EQ(asked("/forbidden"), 2);
  // Default options no longer accept 403, so /forbidden is asked again and found broken.
  run(Options());
  EXPECT_EQ(asked("/forbidden"), 3);
  // The broken 403 removed /forbidden from the cache, so it is asked a fourth time; /ok is still
  // taken from the cache.
  run(options);
  EXPECT_EQ(asked("/forbidden"), 4);
  EXPECT_EQ(asked("/ok"), 2);

  // Answers two days old are taken within a three-day age, not within one.
  AgeTheCache(path, std::chrono::hours(48));
  options.cache_age = std::chrono::hours(72);
  // Two days old is within 72 h, so no request is made.
  run(options);
  EXPECT_EQ(asked("/ok"), 2);
  options.cache_age = std::chrono::hours(24);
  // 48 h is past 24 h, so /ok is asked a third time.
  Answers expired = run(options);
  EXPECT_EQ(asked("/ok"), 3);
  EXPECT_FALSE(expired.by_index[0].front().from_cache);
}

TEST_F(WebLinkCheckerTest, AsksEachAddressOnce) {
  auto checker = Checker(Options());
  ASSERT_NE(checker, nullptr);
  // Three links share the /ok address and two share /missing; each index still gets its own answer
  // with its own URL.
  const std::vector<std::string> first = {server_->Url("/ok"), server_->Url("/ok#top"),
                                          server_->Url("/missing"), server_->Url("/ok#end"),
                                          server_->Url("/missing#x")};
  Answers answers;
  EXPECT_TRUE(checker->Check(first, answers.Callback()));
  ASSERT_EQ(answers.by_index.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(answers.by_index[i].size(), 1u) << first[i];
    EXPECT_EQ(answers.by_index[i].front().url, first[i]);
  }
  EXPECT_EQ(answers.by_index[1].front().verdict, WebVerdict::kOk);
  EXPECT_EQ(answers.by_index[4].front().http_status, 404);

  // A later Check, as the next page of a site run makes, asks nothing again.
  const std::vector<std::string> second = {server_->Url("/missing"), server_->Url("/ok#again")};
  Answers again;
  EXPECT_TRUE(checker->Check(second, again.Callback()));
  EXPECT_EQ(again.by_index[0].front().http_status, 404);
  EXPECT_EQ(again.by_index[1].front().url, second[1]);
  EXPECT_EQ(again.by_index[1].front().verdict, WebVerdict::kOk);

  // One request across both Checks: a HEAD answered 200.
  EXPECT_EQ(server_->Count("/ok"), 1);
  EXPECT_EQ(server_->Count("HEAD", "/missing"), 1);
  // The 404 to HEAD brought one GET; neither the repeats nor the second Check asked again.
  EXPECT_EQ(server_->Count("GET", "/missing"), 1);
}

TEST_F(WebLinkCheckerTest, LeavesOtherLinksUnasked) {
  WebCheckOptions options = Options();
  // The first pattern matches anywhere in the link; the second is anchored to the start.
  options.exclude = {"/private/", "^https?://127\\.0\\.0\\.1:[0-9]+/drafts"};
  auto checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  const std::string port = std::to_string(server_->port());
  const std::vector<std::string> links = {
      server_->Url("/private/page.html"),
      server_->Url("/drafts/one.html"),
      "mailto:someone@example.com",
      "ftp://127.0.0.1:" + port + "/ok",
      "javascript:void(0)",
      "file:///etc/hosts",
      "//127.0.0.1:" + port + "/ok",
      "ok.html",
  };
  Answers answers;
  EXPECT_TRUE(checker->Check(links, answers.Callback()));
  for (std::size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(links[i]);
    // Called after Check, so it also checks the excluded answers remembered during Check.
    EXPECT_FALSE(checker->WouldAsk(links[i]));
    ASSERT_EQ(answers.by_index[i].size(), 1u);
    EXPECT_EQ(answers.by_index[i].front().verdict, WebVerdict::kNotAsked);
  }
  EXPECT_EQ(server_->TotalCount(), 0);
  EXPECT_TRUE(checker->WouldAsk(server_->Url("/public/page.html")));
  // The scheme is matched without regard to case.
  EXPECT_TRUE(checker->WouldAsk("HTTPS://example.com/"));

  // An unbalanced parenthesis is not a valid pattern, and the error must quote it.
  options.exclude = {"("};
  const auto refused = WebLinkChecker::Create(options);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().what.find("("), std::string::npos) << refused.error().Message();
}

TEST_F(WebLinkCheckerTest, KeepsTheLimitsOnRequestsAtOnce) {
  struct Case {
    int max_requests;
    int max_per_host;
    int peak;
  };
  // With 8 links to one host, {32, 2} is held to 2 by the per-host limit and {3, 8} to 3 by the
  // overall limit.
  const Case cases[] = {{32, 2, 2}, {3, 8, 3}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_requests);
    WebCheckOptions options = Options();
    options.max_requests = c.max_requests;
    options.max_per_host = c.max_per_host;
    auto checker = Checker(options);
    ASSERT_NE(checker, nullptr);
    // A fresh server per case, so PeakInFlight covers only this case's requests.
    auto started = LoopbackHttpServer::Start(&Route);
    ASSERT_TRUE(started.ok()) << started.error().Message();
    auto& server = *started;
    std::vector<std::string> urls;
    for (int i = 0; i < 8; ++i) {
      // A distinct query per link keeps all 8 from being merged into one address.
      urls.push_back(server->Url("/wait?" + std::to_string(run) + "-" + std::to_string(i)));
    }
    ++run;
    Answers answers;
    EXPECT_TRUE(checker->Check(urls, answers.Callback()));
    EXPECT_EQ(answers.by_index.size(), urls.size());
    EXPECT_EQ(server->PeakInFlight(), c.peak);
  }
}

TEST_F(WebLinkCheckerTest, CancelStopsEveryRequestAtOnce) {
  WebCheckOptions options = Options();
  // A long timeout, so only Cancel can end the 60 s /never replies.
  options.timeout = seconds(120);
  auto checker = Checker(options);
  ASSERT_NE(checker, nullptr);
  std::vector<std::string> urls;
  for (int i = 0; i < 6; ++i) urls.push_back(server_->Url("/never?" + std::to_string(i)));

  // Waits up to 500 × 10 ms = 5 s for 4 requests. The default max_per_host is 4, so no more than 4
  // can be in flight to this one host.
  std::thread canceller([&] {
    // Cancel once the requests are on their way (or after a bounded wait).
    for (int tries = 0; tries < 500 && server_->TotalCount() < 4; ++tries) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    checker->Cancel();
  });
  Answers answers;
  const auto started = std::chrono::steady_clock::now();
  const Status finished = checker->Check(urls, answers.Callback());
  const auto took = std::chrono::steady_clock::now() - started;
  canceller.join();

  ASSERT_FALSE(finished.ok());
  EXPECT_EQ(finished.error().why, "the check was cancelled");
  // Every request was cut off, so no answer was given.
  EXPECT_TRUE(answers.by_index.empty());
  EXPECT_GE(server_->TotalCount(), 4);
  // The server holds every reply for 60 s: returning well before that shows
  // that Cancel did not wait for them.
  EXPECT_LT(took, seconds(30));

  // Once cancelled, a checker asks nothing more.
  const int asked = server_->TotalCount();
  // A cancelled checker fails at once, and the server's total does not move.
  EXPECT_FALSE(checker->Check({server_->Url("/ok")}, answers.Callback()));
  EXPECT_TRUE(answers.by_index.empty());
  EXPECT_EQ(server_->TotalCount(), asked);
}

}  // namespace
}  // namespace quorvel::web
