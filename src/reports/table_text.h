#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"
#include "run/run_totals.h"

namespace quorvel::reports {

/// One page's rows as a table, then its totals.
std::string FormatTable(std::span<const LinkObject> rows, const run::RunSummary& summary);

/// The totals lines "Web links: ..." (when any were asked or excluded),
/// "Warnings:", "Errors:" and "Missing objects:", as the one-page and the
/// site tables print them.
std::string FindingTotalsText(const WebLinkTally& web_links, const FindingTally& findings);

}  // namespace quorvel::reports
