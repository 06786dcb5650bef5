#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// Where SARIF file addresses are relative to: a code-scanning server reads
/// them against its checkout.
inline constexpr const char* kSourceRootId = "SRCROOT";

/// A SARIF part: the page's findings as SARIF results, "," between them.
/// The page's address is relative to `source_root` (kSourceRootId) when it
/// lies below it, else absolute. Each result's fingerprint is made of what
/// it is about (the page, the kind, the link as written and how often that
/// link came before on the page), never of where it stands, so an edit
/// above a link keeps its alert.
class SarifPart final : public PagePart {
 public:
  SarifPart(const std::string& page, const std::string& source_root);

  void AddFinding(const Finding& finding) override;

 private:
  /// The page's address, and whether it is relative to the source root.
  std::string uri_;
  bool relative_ = false;
  /// How many findings of each kind and link came so far.
  std::map<std::pair<FindingKind, std::string>, std::int64_t> seen_;
};

/// One SARIF log with one rule per kind of finding, each with its
/// description and help, and the results of every page.
class SarifWriter final : public ReportWriter {
 public:
  /// `source_root` (may be empty) is named as kSourceRootId.
  SarifWriter(std::ostream& out, const std::string& source_root);

  void AddPage(const run::PageResult& page, const PageText& text) override;
  Status Finish(const run::SiteTotals& totals) override;

 private:
  std::ostream& out_;
  std::string tail_;
  bool first_ = true;
};

}  // namespace quorvel::reports
