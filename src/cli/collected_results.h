#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "checker/run_interfaces.h"

namespace quorvel::cli {

/// Keeps what a run shows, for printing once it is over.
class CollectedResults final : public ResultsView {
 public:
  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  // The counts come from the run's outcome (RunSummary), not from the view.
  void IncrementProcessedObjects() override {}
  void SetTotals(std::int64_t /*warnings*/, std::int64_t /*errors*/) override {}
  void SetProgress(int /*percent*/) override {}
  void AddFinding(const Finding& finding) override { findings_.push_back(finding); }

  const std::vector<LinkObject>& rows() const { return rows_; }
  const std::vector<Finding>& findings() const { return findings_; }

 private:
  std::vector<LinkObject> rows_;
  std::vector<Finding> findings_;
};

/// What the reports show of a page besides its rows: every count comes from
/// the run's outcome.
struct RunSummary {
  std::string page;
  std::string log_file;
  int rating = 5;
  /// Local objects looked up and web links asked: what was checked.
  std::int64_t processed = 0;
  WebLinkTally web_links;
  /// Links passed over because they were not the first of their kind on a line.
  std::int64_t unchecked = 0;
  FindingTally findings;
};

/// The summary of the run over `page` that ended with `outcome`.
RunSummary SummaryOf(const std::string& page, const RunOutcome& outcome);

/// One page's rows as a table, then its totals.
std::string FormatTable(const CollectedResults& results, const RunSummary& summary);

/// The totals lines "Web links: ..." (when any were asked or excluded),
/// "Warnings:", "Errors:" and "Missing objects:", as the one-page and the
/// site tables print them.
std::string FindingTotalsText(const WebLinkTally& web_links, const FindingTally& findings);

/// Adds the web link counts to a JSON object: web_links_asked, _fine,
/// _broken, _excluded and _from_cache.
void AddWebLinkCounts(const WebLinkTally& web_links, nlohmann::ordered_json& object);

/// A page's JSON document up to its first row: the rows follow, with ", "
/// between them, then the page's findings about no row and "]}".
std::string PageJsonHead(const RunSummary& summary);

/// The JSON object of one row with the findings about it.
nlohmann::ordered_json ObjectJson(const LinkObject& object, std::span<const Finding> findings);

/// Appends ObjectJson(object, findings) as SpacedJson writes it, made
/// without the library: rows are most of a report.
void AppendObjectJsonText(const LinkObject& object, std::span<const Finding> findings,
                          std::string& out);

/// The JSON object of one finding.
nlohmann::ordered_json FindingJson(const Finding& finding);

/// Appends FindingJson(finding) as SpacedJson writes it.
void AppendFindingJsonText(const Finding& finding, std::string& out);

/// The TSV cells of `object` after the page's, without the line end: name,
/// path, size, status, kind, line, column.
std::string TsvRow(const LinkObject& object);

}  // namespace quorvel::cli
