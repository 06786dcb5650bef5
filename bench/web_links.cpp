// Times the web link checker against loopback servers that each take a set
// time to answer, and measures the checker's peak memory; then, given
// --curl, times the transfer library's own command-line tool asking the
// same links of the same servers with --parallel-max 32.
//
//   quorvel_web_bench [--links N] [--hosts N] [--delay-ms N] [--runs N] [--curl PATH]
//
// The servers listen on 127.0.0.2, 127.0.0.3, ... in a child process, so the
// peak resident set read here is the checker's alone. Each run uses a new
// checker with the default options and a new, empty cache of answers, as a
// first run of quorvel-check does: every link is asked and every answer is
// written to the cache.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peak_memory.h"
#include "web/loopback_http_server.h"
#include "web/web_link_checker.h"

namespace quorvel::bench {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

struct Settings {
  int links = 2000;
  int hosts = 50;
  int delay_ms = 50;
  int runs = 3;
  /// The command-line tool to compare with; empty leaves it out.
  std::string curl;
};

bool ParseArguments(int argc, char** argv, Settings* settings) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    if (name == "--curl") {
      settings->curl = argv[i + 1];
      continue;
    }
    const int value = std::atoi(argv[i + 1]);
    if (value <= 0) return false;
    if (name == "--links") {
      settings->links = value;
    } else if (name == "--hosts") {
      settings->hosts = value;
    } else if (name == "--delay-ms") {
      settings->delay_ms = value;
    } else if (name == "--runs") {
      settings->runs = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && settings->hosts <= 250;
}

/// Child process: one server on each address, ports written to `report_fd`
/// as one line, then serving until `hold_fd` closes (the parent is done) or
/// the servers' lifetime ends.
[[noreturn]] void ServeLoopback(const Settings& settings, int report_fd, int hold_fd) {
  const std::chrono::milliseconds delay(settings.delay_ms);
  auto handler = [delay](const web::HttpRequest&) {
    web::HttpReply reply;
    reply.delay = delay;
    return reply;
  };
  std::vector<std::unique_ptr<web::LoopbackHttpServer>> servers;
  std::string ports;
  for (int host = 0; host < settings.hosts; ++host) {
    const std::string address = "127.0.0." + std::to_string(2 + host);
    auto started = web::LoopbackHttpServer::Start(
        handler, address, {.max_connections = 256, .lifetime = std::chrono::seconds(600)});
    if (!started) {
      std::fprintf(stderr, "quorvel_web_bench: %s\n", started.error().Message().c_str());
      std::_Exit(kExitFailed);
    }
    servers.push_back(std::move(started).value());
    ports += std::to_string(servers.back()->port()) + " ";
  }
  ports += "\n";
  if (::write(report_fd, ports.data(), ports.size()) != static_cast<ssize_t>(ports.size())) {
    std::_Exit(kExitFailed);
  }
  ::close(report_fd);
  char byte;
  while (::read(hold_fd, &byte, 1) > 0) {
  }
  servers.clear();
  std::_Exit(0);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// The checker asking `urls`, `runs` times, each with a new, empty cache in
/// `folder`; the median seconds, or a negative number when a run failed.
double MeasureChecker(const Settings& settings, const std::vector<std::string>& urls,
                      const std::string& folder) {
  std::printf(
      "%d web links over %d loopback hosts, each answer after %d ms, default options, a new "
      "cache\n",
      settings.links, settings.hosts, settings.delay_ms);
  std::printf("%5s %9s %8s %13s %10s\n", "run", "seconds", "ok", "peak RSS MB", "growth MB");
  std::vector<double> seconds;
  for (int run = 1; run <= settings.runs; ++run) {
    const bool reset = ResetPeakRss();
    const long rss_before_kb = StatusKb("VmRSS:");
    web::WebCheckOptions options;
    // Loopback only, whatever proxy the environment names.
    options.use_environment_proxy = false;
    auto cache = web::WebAnswerCache::Open(folder + "/answers-" + std::to_string(run) + ".db");
    if (!cache) {
      std::fprintf(stderr, "quorvel_web_bench: %s\n", cache.error().Message().c_str());
      return -1;
    }
    auto created = web::WebLinkChecker::Create(options, cache->get());
    if (!created) {
      std::fprintf(stderr, "quorvel_web_bench: %s\n", created.error().Message().c_str());
      return -1;
    }
    auto checker = std::move(created).value();
    int ok = 0;
    const auto started = std::chrono::steady_clock::now();
    // Nothing cancels the bench's checker.
    static_cast<void>(checker->Check(urls, [&ok](std::size_t, const web::WebAnswer& answer) {
      if (answer.verdict == web::WebVerdict::kOk) ++ok;
    }));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (checker->cache_error()) {
      std::fprintf(stderr, "quorvel_web_bench: %s\n", checker->cache_error()->Message().c_str());
      return -1;
    }
    checker.reset();
    const long peak_kb = StatusKb("VmHWM:");
    seconds.push_back(took.count());
    char growth[32] = "-";
    if (reset) {
      std::snprintf(growth, sizeof growth, "%.1f",
                    static_cast<double>(peak_kb - rss_before_kb) / 1024.0);
    }
    std::printf("%5d %9.2f %8d %13.1f %10s\n", run, took.count(), ok,
                static_cast<double>(peak_kb) / 1024.0, growth);
    if (ok != settings.links) {
      std::fprintf(stderr, "quorvel_web_bench: %d of %d links did not answer 200\n",
                   settings.links - ok, settings.links);
      return -1;
    }
  }
  const double median = Median(seconds);
  std::printf("median %.2f s (%.0f links/s)\n", median, settings.links / median);

  // The next run within the cache's age, as a second CI job makes it.
  auto cache = web::WebAnswerCache::Open(folder + "/answers-1.db");
  web::WebCheckOptions options;
  options.use_environment_proxy = false;
  auto created = web::WebLinkChecker::Create(options, cache ? cache->get() : nullptr);
  if (!cache || !created) return -1;
  int cached = 0;
  const auto started = std::chrono::steady_clock::now();
  static_cast<void>((*created)->Check(urls, [&cached](std::size_t, const web::WebAnswer& answer) {
    if (answer.from_cache) ++cached;
  }));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::printf("a second run over the first run's cache: %.3f s, %d of %d links from the cache\n",
              took.count(), cached, settings.links);
  return median;
}

/// The same links asked by the command-line tool, `runs` times; the median
/// seconds, or a negative number when a run failed.
double MeasureCurl(const Settings& settings, const std::vector<std::string>& urls,
                   const std::string& folder) {
  // One URL and its output per entry: every answer's headers go nowhere,
  // and --write-out prints each status alone on standard output.
  const std::string config = folder + "/curl-urls.txt";
  {
    std::ofstream out(config);
    for (const std::string& url : urls) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command =
      "'" + settings.curl +
      "' --silent --show-error --no-progress-meter --head --parallel --parallel-max 32 "
      "--noproxy '*' "
      "--write-out '%{http_code}\\n' --config '" +
      config + "'";
  std::printf("\n%s --parallel --parallel-max 32 --head, the same links and servers\n",
              settings.curl.c_str());
  std::printf("%5s %9s %8s\n", "run", "seconds", "ok");
  std::vector<double> seconds;
  for (int run = 1; run <= settings.runs; ++run) {
    const auto started = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    int ok = 0;
    char line[64];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      if (std::string_view(line).starts_with("200")) ++ok;
    }
    const int status = ::pclose(pipe);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    seconds.push_back(took.count());
    std::printf("%5d %9.2f %8d\n", run, took.count(), ok);
    if (status != 0 || ok != settings.links) {
      std::fprintf(stderr, "quorvel_web_bench: curl answered %d of %d links with 200\n", ok,
                   settings.links);
      return -1;
    }
  }
  const double median = Median(seconds);
  std::printf("median %.2f s (%.0f links/s)\n", median, settings.links / median);
  return median;
}

int Measure(const Settings& settings, const std::vector<int>& ports) {
  std::vector<std::string> urls;
  urls.reserve(static_cast<std::size_t>(settings.links));
  for (int i = 0; i < settings.links; ++i) {
    const int host = i % settings.hosts;
    urls.push_back("http://127.0.0." + std::to_string(2 + host) + ":" +
                   std::to_string(ports[static_cast<std::size_t>(host)]) + "/page/" +
                   std::to_string(i) + ".html");
  }
  std::string folder = std::filesystem::temp_directory_path() / "quorvel-web-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "quorvel_web_bench: cannot make a temporary folder\n");
    return kExitFailed;
  }
  const double checker = MeasureChecker(settings, urls, folder);
  const double curl =
      checker >= 0 && !settings.curl.empty() ? MeasureCurl(settings, urls, folder) : 0;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (checker < 0 || curl < 0) return kExitFailed;
  if (curl > 0) {
    std::printf(
        "\nmedians: the checker %.2f s, curl %.2f s: the checker takes %.2f times curl's "
        "time\n",
        checker, curl, checker / curl);
  }
  return 0;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
  using namespace quorvel::bench;
  Settings settings;
  if (!ParseArguments(argc, argv, &settings)) {
    std::fprintf(stderr,
                 "usage: quorvel_web_bench [--links N] [--hosts N (at most 250)] [--delay-ms N] "
                 "[--runs N] [--curl PATH]\n");
    return kExitUsage;
  }
  int report[2];
  int hold[2];
  if (::pipe(report) != 0 || ::pipe(hold) != 0) return kExitFailed;
  const pid_t child = ::fork();
  if (child < 0) return kExitFailed;
  if (child == 0) {
    ::close(report[0]);
    ::close(hold[1]);
    ServeLoopback(settings, report[1], hold[0]);
  }
  ::close(report[1]);
  ::close(hold[0]);
  std::string line;
  char chunk[512];
  ssize_t got = 0;
  while ((got = ::read(report[0], chunk, sizeof chunk)) > 0) {
    line.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  std::vector<int> ports;
  for (const char* at = line.c_str(); *at != '\0' && *at != '\n';) {
    char* end = nullptr;
    ports.push_back(static_cast<int>(std::strtol(at, &end, 10)));
    at = end;
    while (*at == ' ') ++at;
  }
  int result = kExitFailed;
  if (ports.size() == static_cast<std::size_t>(settings.hosts)) {
    result = Measure(settings, ports);
  } else {
    std::fprintf(stderr, "quorvel_web_bench: the loopback servers did not start\n");
  }
  ::close(hold[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}
