#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "cli/page_discovery.h"
#include "cli/site_reports.h"

namespace quorvel::cli {

/// How a run over many pages ended.
struct SiteRunOutcome {
  SiteTotals totals;
  /// Why logs or the index were not written, one line each.
  std::vector<std::string> log_errors;
  /// Notices of the page runs, each text once, in page order.
  std::vector<std::string> notices;
  /// Pages that could not be read, and pages whose rewrite failed.
  int unreadable_pages = 0;
  int failed_rewrites = 0;
};

/// The folder of a site run's logs inside `log_folder`.
std::string SiteLogFolder(const std::string& log_folder);

/// Checks the pages `pages` gives with `jobs` pages at once, one log per
/// page below the log folder's quorvel-site/ folder plus an index, and
/// hands each page, its part of the report in `format` made meanwhile, to
/// `writer` in the order of `pages`. Runs that change files end the same
/// whatever `jobs` is: the rewrites the options ask for are made on every
/// page before any page is checked, and `services`' repairer is called in
/// page order, one repair at a time. A viewer, when the options ask for
/// one, shows the index.
SiteRunOutcome RunSite(PageSource& pages, const RunOptions& options, const RunServices& services,
                       int jobs, OutputFormat format, ReportWriter& writer);

}  // namespace quorvel::cli
