#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "cli/error_stream.h"
#include "run/run_events.h"

namespace quorvel::cli {

/// What a run has done so far, as the status line tells it. Any thread
/// counts.
struct RunCounts {
  std::atomic<std::int64_t> pages_done{0};
  /// Pages found so far, and whether that is all of them.
  std::atomic<std::int64_t> pages_found{0};
  std::atomic<bool> all_found{false};
  std::atomic<std::int64_t> links{0};
  /// Findings, errors and warnings alike.
  std::atomic<std::int64_t> problems{0};
  /// Web links given to the checker, and those answered (or given up).
  std::atomic<std::int64_t> web_queued{0};
  std::atomic<std::int64_t> web_answered{0};
};

/// "12 of 340 pages, 5,432 links, 7 problems, web links 80 of 200": the
/// pages found so far end in "+" while more may come, and the web links are
/// left out until one is asked.
std::string ProgressText(const RunCounts& counts);

/// The run as the terminal shows it: its counts as they go, and its notices
/// on the error stream in this program's words. Information and warnings
/// are left out when `quiet`.
class TerminalEvents final : public run::RunEvents {
 public:
  TerminalEvents(RunCounts& counts, ErrorStream& err, bool quiet)
      : counts_(counts), err_(err), quiet_(quiet) {}

  bool WantsRows() const override { return false; }
  std::unique_ptr<run::PageEvents> StartPage(const run::SitePage& page) override;
  void PageDone(const run::PageResult& /*result*/, run::PageEvents& /*page*/) override {}
  void Notice(const RunNotice& notice) override;
  void Progress(std::int64_t pages_done) override;

 private:
  RunCounts& counts_;
  ErrorStream& err_;
  bool quiet_;
};

}  // namespace quorvel::cli
