#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "optimizer/run_interfaces.h"

namespace quorvel::cli {

/// Keeps what a run shows, for printing once it is over.
class CollectedResults final : public ResultsView {
 public:
  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void IncrementProcessedObjects() override { ++processed_; }
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int /*percent*/) override {}
  void AddFinding(const Finding& finding) override { findings_.push_back(finding); }

  const std::vector<LinkObject>& rows() const { return rows_; }
  const std::vector<Finding>& findings() const { return findings_; }
  std::int64_t processed() const { return processed_; }
  std::int64_t warnings() const { return warnings_; }
  std::int64_t errors() const { return errors_; }

 private:
  std::vector<LinkObject> rows_;
  std::vector<Finding> findings_;
  std::int64_t processed_ = 0;
  std::int64_t warnings_ = 0;
  std::int64_t errors_ = 0;
};

/// A page's counters, as its results view kept them.
struct PageCounts {
  std::int64_t processed = 0;
  std::int64_t warnings = 0;
  std::int64_t errors = 0;
};

/// What the printers show besides the rows.
struct RunSummary {
  std::string page;
  std::string log_file;
  int rating = 5;
  /// Links passed over because they were not the first of their kind on a line.
  std::int64_t unchecked = 0;
};

std::string FormatTable(const CollectedResults& results, const RunSummary& summary);
std::string FormatTsv(const CollectedResults& results);
std::string FormatJson(const CollectedResults& results, const RunSummary& summary);

/// The JSON document of one page, as FormatJson prints it without its line end.
nlohmann::ordered_json PageJson(const CollectedResults& results, const RunSummary& summary);

/// SpacedJson(PageJson(results, summary)), made row by row.
std::string PageJsonText(const CollectedResults& results, const RunSummary& summary);

/// PageJsonText up to its first row: the rows follow, with ", " between
/// them, then "]}".
std::string PageJsonHead(const PageCounts& counts, const RunSummary& summary);

/// The JSON object of one row.
nlohmann::ordered_json ObjectJson(const LinkObject& object);

/// ObjectJson(object) as SpacedJson writes it, made without the document.
std::string ObjectJsonText(const LinkObject& object);

/// Appends ObjectJsonText(object) to `out`.
void AppendObjectJsonText(const LinkObject& object, std::string& out);

/// The TSV row of `object`, without its line end.
std::string TsvRow(const LinkObject& object);

}  // namespace quorvel::cli
