#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"
#include "run/run_totals.h"

namespace quorvel::reports {

/// How a table marks its rows for a terminal.
struct TableMarks {
  /// Each row's worst finding, in the rows' order; none for a row without
  /// findings. May be empty: then no row is marked.
  std::span<const std::optional<Severity>> worst;
  /// Problems are painted red and warnings yellow (Painted).
  bool colour = false;
};

/// One page's rows as a table, then its totals.
std::string FormatTable(std::span<const LinkObject> rows, const run::RunSummary& summary,
                        const TableMarks& marks = {});

/// The totals lines "Web links: ..." (when any were asked or excluded),
/// "Warnings:", "Errors:" and "Missing objects:", as the one-page and the
/// site tables print them; counts of problems above 0 painted when `colour`.
std::string FindingTotalsText(const WebLinkTally& web_links, const FindingTally& findings,
                              bool colour = false);

}  // namespace quorvel::reports
