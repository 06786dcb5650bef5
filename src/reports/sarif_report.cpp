#include "reports/sarif_report.h"

#include <nlohmann/json.hpp>

#include "reports/finding_words.h"
#include "reports/report_text.h"

namespace quorvel::reports {

namespace {

using Json = nlohmann::ordered_json;

/// What each kind of finding means, in the order of FindingKind: a SARIF
/// rule's index is its kind.
constexpr const char* kRuleDescriptions[kFindingKindCount] = {
    "A link points to a document that does not exist.",
    "An image or other object the page loads does not exist.",
    "A link's #name part names no id or <a name> in the linked page.",
    "A web link did not answer with success when asked.",
    "A linked file is bigger than its size limit.",
    "A link finds its file only by ignoring letter case; it breaks on a case-sensitive server.",
    "The page lacks one of its skeleton tags.",
    "A page, a folder of the site or a linked page could not be read, so it was not checked.",
};

/// The level a kind's findings usually have; each result gives its own.
constexpr Severity kRuleSeverities[kFindingKindCount] = {
    Severity::kError,   Severity::kError,   Severity::kError,   Severity::kError,
    Severity::kWarning, Severity::kWarning, Severity::kWarning, Severity::kError,
};

/// A SARIF part: the page's findings as SARIF results, "," between them.
}  // namespace

SarifPart::SarifPart(const std::string& page) : uri_(FileUrl(page)) {}

void SarifPart::AddFinding(const Finding& finding) {
  Json result;
  result["ruleId"] = FindingWord(finding.kind);
  result["ruleIndex"] = static_cast<std::size_t>(finding.kind);
  result["level"] = SeverityWord(finding.severity);
  std::string text = finding.message;
  if (!finding.link.empty()) text += " (" + finding.link + ")";
  result["message"]["text"] = ValidUtf8(text);
  Json location;
  location["physicalLocation"]["artifactLocation"]["uri"] = uri_;
  if (finding.line > 0) {
    location["physicalLocation"]["region"]["startLine"] = finding.line;
    if (finding.column > 0) {
      location["physicalLocation"]["region"]["startColumn"] = finding.column;
    }
  }
  result["locations"] = Json::array({std::move(location)});
  if (!body_.empty()) body_ += ',';
  body_ += result.dump();
}

SarifWriter::SarifWriter(std::ostream& out) : out_(out) {
  Json rules = Json::array();
  for (std::size_t i = 0; i < kFindingKindCount; ++i) {
    const auto kind = static_cast<FindingKind>(i);
    Json item;
    item["id"] = FindingWord(kind);
    item["name"] = FindingTitle(kind);
    item["shortDescription"]["text"] = kRuleDescriptions[i];
    item["defaultConfiguration"]["level"] = SeverityWord(kRuleSeverities[i]);
    rules.push_back(std::move(item));
  }
  Json run;
  run["tool"]["driver"]["name"] = "quorvel-check";
  run["tool"]["driver"]["version"] = QUORVEL_VERSION;
  run["tool"]["driver"]["rules"] = std::move(rules);
  run["columnKind"] = "unicodeCodePoints";
  run["results"] = Json::array();
  Json log;
  log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
  log["version"] = "2.1.0";
  log["runs"] = Json::array({std::move(run)});
  // The results are written as pages come in, between the two halves.
  const std::string whole = log.dump();
  const std::string tail = "]}]}";
  out_ << whole.substr(0, whole.size() - tail.size());
  tail_ = tail;
}

void SarifWriter::AddPage(const run::PageResult& /*page*/, const PageText& text) {
  if (text.body.empty() && !text.spooled) return;
  out_ << (first_ ? "" : ",");
  PutPageText(out_, text);
  first_ = false;
}

Status SarifWriter::Finish(const run::SiteTotals& /*totals*/) {
  out_ << tail_ << '\n';
  return {};
}

}  // namespace quorvel::reports
