#pragma once

#include <vector>

#include "checker/optimization_run.h"
#include "checker/run_options.h"
#include "foundation/error.h"
#include "run/page_discovery.h"

namespace quorvel::run {

/// Makes the rewrites `options` ask for on every page (RewriteForRun),
/// `jobs` pages at once, and gives each page's outcome in the order of
/// `pages`. Pages that are one file (a link and what it points to) are
/// rewritten one after another in page order, so the file ends the same
/// whatever `jobs` is.
std::vector<Result<PageRewrites>> RewriteSite(const std::vector<SitePage>& pages,
                                              const RunOptions& options, int jobs);

}  // namespace quorvel::run
