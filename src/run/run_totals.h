#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "checker/optimization_run.h"
#include "checker/run_interfaces.h"

namespace quorvel::run {

/// What the reports show of a page besides its rows: every count comes from
/// the run's outcome.
struct RunSummary {
  std::string page;
  std::string log_file;
  /// 1 to 5; 0 for a page that could not be read.
  int rating = 5;
  /// Local objects looked up and web links asked: what was checked.
  std::int64_t processed = 0;
  WebLinkTally web_links;
  /// Links passed over because they were not the first of their kind on a line.
  std::int64_t unchecked = 0;
  FindingTally findings;
};

/// What a page's run checked: the local objects looked up and the web links
/// asked.
std::int64_t CheckedObjectsOf(const RunOutcome& outcome);

/// The summary of the run over `page` that ended with `outcome`.
RunSummary SummaryOf(const std::string& page, const RunOutcome& outcome);

/// The sums of a run's pages.
struct SiteTotals {
  std::int64_t pages = 0;
  /// As RunSummary counts them.
  std::int64_t processed = 0;
  WebLinkTally web_links;
  FindingTally findings;
  /// Links passed over because they were not the first of their kind on a
  /// line (only when the run checks the first of each).
  std::int64_t unchecked = 0;
  /// Pages per rating, [1] to [5].
  std::array<std::int64_t, 6> ratings{};
  /// The index of the pages' logs (empty for a one-page run).
  std::string index;
  /// The run was cancelled: pages after these, and the web links counted
  /// in `web_links.not_checked`, were not checked.
  bool cut_short = false;

  void Add(const RunOutcome& outcome);
};

}  // namespace quorvel::run
