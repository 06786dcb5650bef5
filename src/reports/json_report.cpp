/*
 * Builds the JSON report. JsonPart collects one page's rows and page-level findings as text, and
 * JsonWriter streams the pages into one document and closes it with the site totals. A part's
 * Finish returns the page head, the row body, and a tail that closes the rows and holds the page
 * findings. The writer writes its opening text on the first AddPage or Finish, so a site with no
 * pages still gives a complete document.
 */
#include "reports/json_report.h"

#include <nlohmann/json.hpp>

#include "reports/finding_words.h"
#include "reports/report_text.h"
#include "reports/row_texts.h"

namespace quorvel::reports {

namespace {

using Json = nlohmann::ordered_json;

// One entry per kind in enum order, from 0 up to kFindingKindCount - 1, keyed by its word;
// ordered_json keeps that order in the output.
Json FindingCounts(const FindingTally& findings) {
  Json counts;
  for (std::size_t i = 0; i < kFindingKindCount; ++i) {
    const auto kind = static_cast<FindingKind>(i);
    counts[std::string(FindingWord(kind))] = findings.Of(kind);
  }
  return counts;
}

}  // namespace

void JsonPart::AddRow(const LinkObject& row, std::span<const Finding> findings) {
  // The body may have been taken out (RowSpool): count the rows instead.
  if (rows_++ > 0) body_ += ", ";
  AppendObjectJsonText(row, findings, body_);
}

void JsonPart::AddFinding(const Finding& finding) {
  // A finding tied to a row is skipped here; only page-level findings are collected for the tail.
  if (finding.row) return;
  if (!page_findings_.empty()) page_findings_ += ", ";
  AppendFindingJsonText(finding, page_findings_);
}

PageText JsonPart::Finish(const RunSummary& summary) {
  // The body is moved out, so a part is finished only once.
  return {
      PageJsonHead(summary), {}, std::move(body_), "], \"findings\": [" + page_findings_ + "]}"};
}

void JsonWriter::AddPage(const run::PageResult& /*page*/, const PageText& text) {
  Start();
  if (!first_) out_ << ", ";
  PutPageText(out_, text);
  first_ = false;
}

Status JsonWriter::Finish(const run::SiteTotals& totals) {
  Start();
  Json ratings;
  // Written from 5 down to 1 so that the ordered object lists the best rating first;
  // totals.ratings is indexed by the rating value itself.
  for (int rating = 5; rating >= 1; --rating) {
    ratings[std::to_string(rating)] = totals.ratings[static_cast<std::size_t>(rating)];
  }
  Json sums;
  sums["pages"] = totals.pages;
  sums["processed"] = totals.processed;
  AddWebLinkCounts(totals.web_links, sums);
  sums["warnings"] = totals.findings.warnings;
  sums["errors"] = totals.findings.errors;
  sums["missing_objects"] = totals.findings.Of(FindingKind::kMissingObject);
  sums["unchecked"] = totals.unchecked;
  sums["findings"] = FindingCounts(totals.findings);
  sums["ratings"] = std::move(ratings);
  // An empty index is written as JSON null rather than as an empty string.
  sums["index"] = totals.index.empty() ? Json(nullptr) : Json(ValidUtf8(totals.index));
  out_ << "], \"totals\": " << SpacedJson(sums) << "}\n";
  return {};
}

void JsonWriter::Start() {
  if (started_) return;
  started_ = true;
  out_ << "{\"version\": " << kJsonReportVersion << ", \"pages\": [";
}

}  // namespace quorvel::reports
