#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"
#include "run/run_totals.h"

namespace quorvel::reports {

using run::RunSummary;

/// A page's JSON document up to its first row: the rows follow, with ", "
/// between them, then the page's findings about no row and "]}".
std::string PageJsonHead(const RunSummary& summary);

/// The JSON object of one row with the findings about it.
nlohmann::ordered_json ObjectJson(const LinkObject& object, std::span<const Finding> findings);

/// Appends ObjectJson(object, findings) as SpacedJson writes it, made
/// without the library: rows are most of a report.
void AppendObjectJsonText(const LinkObject& object, std::span<const Finding> findings,
                          std::string& out);

/// Adds the web link counts to a JSON object: web_links_asked, _fine,
/// _broken, _excluded and _from_cache.
void AddWebLinkCounts(const WebLinkTally& web_links, nlohmann::ordered_json& object);

/// The JSON object of one finding.
nlohmann::ordered_json FindingJson(const Finding& finding);

/// Appends FindingJson(finding) as SpacedJson writes it.
void AppendFindingJsonText(const Finding& finding, std::string& out);

/// The TSV cells of `object` after the page's, without the line end: name,
/// path, size, status, kind, line, column.
std::string TsvRow(const LinkObject& object);

}  // namespace quorvel::reports
