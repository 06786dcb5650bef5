#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"
#include "run/page_discovery.h"
#include "settings/option_table.h"

namespace quorvel::reports {

/// What a run's report is and how the run goes.
struct ReportOptions {
  OutputFormat format = OutputFormat::kTable;
  /// As the run's shape says.
  bool single_page = false;
  /// Web answers change rows long after they came, so rows wait for the
  /// page's end.
  bool check_web = false;
  /// Pages checked at once: the room of as many pages' texts is kept for the
  /// next ones.
  int jobs = 1;
  /// The table marks problems and warnings in colour for a terminal.
  bool colour = false;
  /// This report also writes the index of a site's logs; one of a run's
  /// reports does.
  bool writes_index = false;
  /// The folder SARIF gives file addresses relative to, as SRCROOT: where
  /// the run started, for code scanning reads them relative to the
  /// checkout. Pages outside it, or all when it is empty, get absolute
  /// addresses.
  std::string source_root;
};

/// The part of `page` in the report `options` describe; in the table, the
/// page's findings under its name (one page's table is OnePageTable).
std::unique_ptr<PagePart> MakePagePart(const ReportOptions& options, const run::SitePage& page);

/// The report `options` describe, written to `out`. One page is a site of
/// one page, except in the table, which prints a page's rows.
std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOptions& options, std::ostream& out);

}  // namespace quorvel::reports
