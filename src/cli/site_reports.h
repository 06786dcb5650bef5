#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "checker/optimization_run.h"
#include "cli/cli_options.h"
#include "cli/collected_results.h"
#include "cli/page_report.h"

namespace quorvel::cli {

/// One page's run, as the reports of a run need it.
struct PageResult {
  /// The full path, and the name below the site root.
  std::string page;
  std::string name;
  RunOutcome outcome;
  /// The page's part of the report, made by its PagePart.
  PageText text;
};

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

  void Add(const PageResult& page);
};

/// Writes a run's report as its pages come in, in order, keeping little:
/// each page's part (MakePagePart) is made while the page is checked,
/// written when the page is added, and only what the closing part needs stays.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  virtual void AddPage(const PageResult& page) = 0;
  virtual void Finish(const SiteTotals& totals) = 0;
};

/// The part of the page at `page` (full path), named `name` below the site
/// root, in the report of `format`.
std::unique_ptr<PagePart> MakePagePart(OutputFormat format, const std::string& page,
                                       const std::string& name);

/// The report of a run in `format`, written to `out`. One page is a site of
/// one page, except in the table, which prints a page's rows (FormatTable).
std::unique_ptr<ReportWriter> MakeReportWriter(OutputFormat format, std::ostream& out);

/// The version of the JSON document's shape; it goes up when a member
/// changes its meaning or goes away.
inline constexpr int kJsonReportVersion = 1;

}  // namespace quorvel::cli
