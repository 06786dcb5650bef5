#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"
#include "run/page_discovery.h"
#include "settings/option_table.h"

namespace quorvel::reports {

/// The part of `page` in the report of `format`; in the table, the page's
/// findings under its name (one page's table is OnePageTable).
std::unique_ptr<PagePart> MakePagePart(OutputFormat format, const run::SitePage& page);

/// The report of a run in `format`, written to `out`. One page is a site of
/// one page, except in the table, which prints a page's rows.
std::unique_ptr<ReportWriter> MakeReportWriter(OutputFormat format, std::ostream& out,
                                               bool single_page);

}  // namespace quorvel::reports
