// Times an optimization run over generated pages against a bare C loop that
// does the least such a run must do, and measures the run's peak memory.
//
//   quorvel_bench [benchmark flags]     timings, then a run/bare-loop table
//   quorvel_bench --peak-memory N [--bare]
//                                       one run over an N-line page, printing
//                                       the peak resident set before and after
//   quorvel_bench --bare-process PAGE FOLDER
//                                       the bare loop once over a page on disk,
//                                       for timing it as a whole process

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_loop.h"
#include "bench/engine_run.h"
#include "bench/page_generator.h"
#include "bench/peak_memory.h"

namespace quorvel::bench {
namespace {

constexpr std::int64_t kPageLines[] = {1000, 30000, 300000};
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

double Megabytes(long kb) { return static_cast<double>(kb) / 1024.0; }

/// The resident set before a benchmark, to tell its own peak growth from it.
class PeakWatch final {
 public:
  PeakWatch() : reset_(ResetPeakRss()), rss_before_kb_(StatusKb("VmRSS:")) {}

  /// Peak resident set since the watch started (the process's, when the
  /// kernel cannot reset it) and how far it rose above the starting point.
  void SetCounters(benchmark::State& state) const {
    const long peak_kb = StatusKb("VmHWM:");
    state.counters["peak_rss_MB"] = Megabytes(peak_kb);
    if (reset_) state.counters["growth_MB"] = Megabytes(peak_kb - rss_before_kb_);
  }

 private:
  bool reset_;
  long rss_before_kb_;
};

std::string LogFileOf(const GeneratedSite& site) { return site.folder() + "/quorvel.log"; }

// Sites stay until the program ends, as Google Benchmark calls each function
// several times and the large site takes longer to make than to check.
const GeneratedSite* SiteFor(std::int64_t lines, std::string* err) {
  static std::map<std::int64_t, std::unique_ptr<GeneratedSite>> sites;
  std::unique_ptr<GeneratedSite>& site = sites[lines];
  if (!site) site = GeneratedSite::Create(lines, err);
  return site.get();
}

// Both benchmarks show the same counters, so the console prints one table.
void SetCounters(benchmark::State& state, const GeneratedSite& site, std::int64_t targets,
                 const PeakWatch& watch) {
  const auto lines = static_cast<double>(site.figures().lines);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * site.figures().lines);
  state.counters["lines"] = lines;
  state.counters["targets"] = static_cast<double>(targets);
  watch.SetCounters(state);
}

void BM_Run(benchmark::State& state) {
  std::string err;
  const GeneratedSite* site = SiteFor(state.range(0), &err);
  if (site == nullptr) {
    state.SkipWithError(err.c_str());
    return;
  }
  EngineFigures figures;
  const PeakWatch watch;
  for (auto _ : state) {
    figures = RunEngine(site->page(), LogFileOf(*site));
    benchmark::DoNotOptimize(figures);
  }
  if (!figures.log_error.empty()) {
    state.SkipWithError(("the log was not written: " + figures.log_error).c_str());
  } else if (figures.rows != static_cast<std::size_t>(2 * site->figures().lines)) {
    // An href gives a row whether or not its target exists; so does a src.
    state.SkipWithError("the run did not give two rows per line");
  }
  SetCounters(state, *site, static_cast<std::int64_t>(figures.rows), watch);
}

void BM_BareLoop(benchmark::State& state) {
  std::string err;
  const GeneratedSite* site = SiteFor(state.range(0), &err);
  if (site == nullptr) {
    state.SkipWithError(err.c_str());
    return;
  }
  BareFigures figures;
  const PeakWatch watch;
  for (auto _ : state) {
    figures = BareLoop(site->page().c_str(), site->folder().c_str());
    benchmark::DoNotOptimize(figures);
  }
  if (figures.present != site->figures().present_targets ||
      figures.missing != site->figures().missing_targets) {
    state.SkipWithError("the bare loop did not find the targets the site holds");
  }
  SetCounters(state, *site, figures.present + figures.missing, watch);
}

double Milliseconds(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return value / 1e6;
    case benchmark::kMicrosecond:
      return value / 1e3;
    case benchmark::kMillisecond:
      return value;
    case benchmark::kSecond:
      return value * 1e3;
  }
  return value;
}

/// The console report followed by each page size's run time over its bare
/// loop time; with repetitions the fastest of each counts.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::map<std::int64_t, double>* times = nullptr;
      if (run.run_name.function_name == "BM_Run") times = &run_ms_;
      if (run.run_name.function_name == "BM_BareLoop") times = &bare_ms_;
      if (times == nullptr) continue;
      const std::int64_t lines = std::strtoll(run.run_name.args.c_str(), nullptr, 10);
      const double ms = Milliseconds(run.GetAdjustedRealTime(), run.time_unit);
      auto [it, added] = times->emplace(lines, ms);
      if (!added && ms < it->second) it->second = ms;
    }
  }

  void Finalize() override {
    std::ostream& out = GetOutputStream();
    char row[128];
    bool header = false;
    for (const auto& [lines, run_ms] : run_ms_) {
      const auto bare = bare_ms_.find(lines);
      if (bare == bare_ms_.end()) continue;
      if (!header) {
        out << "\n   lines      run ms     bare ms   run/bare\n";
        header = true;
      }
      std::snprintf(row, sizeof row, "%8lld %11.2f %11.2f %10.2f\n", static_cast<long long>(lines),
                    run_ms, bare->second, run_ms / bare->second);
      out << row;
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::int64_t, double> run_ms_;
  std::map<std::int64_t, double> bare_ms_;
};

int PeakMemory(std::int64_t lines, bool bare) {
  std::string err;
  const std::unique_ptr<GeneratedSite> site = GeneratedSite::Create(lines, &err);
  if (!site) {
    std::fprintf(stderr, "quorvel_bench: %s\n", err.c_str());
    return kExitFailed;
  }
  const bool reset = ResetPeakRss();
  const long rss_before_kb = StatusKb("VmRSS:");
  const long hwm_before_kb = StatusKb("VmHWM:");
  EngineFigures run;
  BareFigures loop;
  if (bare) {
    loop = BareLoop(site->page().c_str(), site->folder().c_str());
  } else {
    run = RunEngine(site->page(), LogFileOf(*site), true);
  }
  const long after_kb = StatusKb("VmHWM:");
  if (!run.log_error.empty()) {
    std::fprintf(stderr, "quorvel_bench: the log was not written: %s\n", run.log_error.c_str());
    return kExitFailed;
  }
  // With the peak reset, growth is hwm_after - rss_before; without, only
  // hwm_after - hwm_before, which misses what the generator freed.
  std::printf(
      "mode=%s lines=%lld page_bytes=%llu peak_reset=%d rss_before_kB=%ld hwm_before_kB=%ld "
      "hwm_after_kB=%ld rows=%zu row_bytes=%llu log_bytes=%llu\n",
      bare ? "bare" : "run", static_cast<long long>(lines),
      static_cast<unsigned long long>(site->figures().page_bytes), reset ? 1 : 0, rss_before_kb,
      hwm_before_kb, after_kb, run.rows, static_cast<unsigned long long>(run.row_bytes),
      static_cast<unsigned long long>(run.log_bytes));
  return 0;
}

bool WantsOtherFormat(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") return true;
  }
  return false;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
  using namespace quorvel::bench;

  if (argc >= 2 && std::string_view(argv[1]) == "--peak-memory") {
    char* end = nullptr;
    const long long lines = argc >= 3 ? std::strtoll(argv[2], &end, 10) : 0;
    const bool bare = argc == 4 && std::string_view(argv[3]) == "--bare";
    if (argc < 3 || argc > 4 || *end != '\0' || lines <= 0 || (argc == 4 && !bare)) {
      std::fprintf(stderr, "usage: quorvel_bench --peak-memory LINES [--bare]\n");
      return kExitUsage;
    }
    return PeakMemory(lines, bare);
  }

  if (argc == 4 && std::string_view(argv[1]) == "--bare-process") {
    const BareFigures figures = BareLoop(argv[2], argv[3]);
    std::printf("lines=%lld present=%lld missing=%lld\n", static_cast<long long>(figures.lines),
                static_cast<long long>(figures.present), static_cast<long long>(figures.missing));
    return 0;
  }

  for (const std::int64_t lines : kPageLines) {
    benchmark::RegisterBenchmark("BM_Run", BM_Run)->Arg(lines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareLoop", BM_BareLoop)
        ->Arg(lines)
        ->Unit(benchmark::kMillisecond);
  }
  const bool other_format = WantsOtherFormat(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return kExitUsage;
  if (other_format) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    RatioReporter reporter(isatty(STDOUT_FILENO) ? RatioReporter::OO_ColorTabular
                                                 : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
