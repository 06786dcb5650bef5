#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "checker/run_options.h"
#include "run/cancellation.h"
#include "run/page_discovery.h"
#include "run/run_events.h"
#include "run/run_totals.h"

namespace quorvel::run {

class KeptState;

/// How a run goes over its pages.
struct RunShape {
  /// Pages checked at once.
  int jobs = 1;
  /// The pages are one page named as such: its log goes where the options
  /// name it and is shown as they say, and no index is written.
  bool single_page = false;
  /// Looked at between pages; none means the run goes to its end.
  const Cancellation* cancel = nullptr;
  /// What earlier runs of the site left: pages whose result still stands
  /// are shown from it instead of being checked. Used by site runs that
  /// change no file (WhyNotKept); none checks every page.
  KeptState* kept = nullptr;
};

/// How a run ended.
struct RunResult {
  SiteTotals totals;
  /// Why logs or the index were not written, one line each: "NAME: why",
  /// the page's name left out for one page.
  std::vector<std::string> log_errors;
  /// Pages that could not be read, and pages whose rewrite failed.
  std::int64_t unreadable_pages = 0;
  std::int64_t failed_rewrites = 0;
  /// Pages shown from the kept state (RunShape::kept) instead of checked.
  std::int64_t pages_kept = 0;
  /// The run was cancelled before every page was checked.
  bool cancelled = false;
};

/// What a run's end means for whoever started it, from best to worst.
enum class Verdict {
  kClean,           ///< no error found (warnings may have been)
  kErrorsFound,     ///< a finding of severity error, missing objects included
  kPageUnreadable,  ///< a page could not be read
  kWriteFailed,     ///< a log, the index or a requested rewrite was not written
};

/// The worst that applies: a failed write outweighs a page that could not
/// be read, which outweighs the errors found.
Verdict VerdictOf(const RunResult& result);

/// The folder of a site run's logs inside `log_folder`.
std::string SiteLogFolder(const std::string& log_folder);

/// The name of the log of the page named `page_name` in a site run.
std::string LogNameOf(const std::string& page_name, bool web_log);

/// Checks the pages `pages` gives, `shape.jobs` at once, and tells `events`
/// each page's rows and findings as it is checked and each page's end in
/// the order of `pages`. A run over many pages writes one log per page
/// below the log folder's quorvel-site/ folder, and `events` the index
/// there (SiteLogs); a viewer, when the options ask for one, shows the
/// index. Runs that change files end the same whatever the number of jobs:
/// the rewrites the options ask for are made on every page before any page
/// is checked, and `services`' repairer is called in page order, one repair
/// at a time. Cancelled, the run starts no page after the one it is
/// checking, and `events` are abandoned rather than finished.
RunResult RunPages(PageSource& pages, const RunOptions& options, const RunServices& services,
                   const RunShape& shape, RunEvents& events);

}  // namespace quorvel::run
