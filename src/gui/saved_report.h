#pragma once

#include <string>
#include <vector>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"
#include "foundation/error.h"
#include "run/run_events.h"
#include "run/run_totals.h"
#include "settings/option_table.h"

namespace quorvel {

/// A checked page as a report names it: its end, its final rows and the
/// findings about them.
struct ReportedPage {
  const run::PageResult* result = nullptr;
  std::vector<LinkObject> rows;
  const std::vector<Finding>* findings = nullptr;
};

/// Writes the report of a run that is over to `path` in `format`, with the
/// command line's writers: the pages are handed to them as the run handed
/// them over. `path` keeps what stood there unless the report is whole.
Status SaveReport(const std::string& path, OutputFormat format, bool single_page,
                  const std::vector<ReportedPage>& pages, const run::SiteTotals& totals);

}  // namespace quorvel
