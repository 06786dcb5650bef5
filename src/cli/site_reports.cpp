#include "cli/site_reports.h"

#include <algorithm>
#include <span>
#include <vector>

#include "cli/report_text.h"
#include "optimizer/object_display.h"

namespace quorvel::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

/// Findings a JUnit testcase fails on.
bool FailsTestcase(FindingKind kind) {
  return kind == FindingKind::kBrokenLink || kind == FindingKind::kMissingObject ||
         kind == FindingKind::kBrokenAnchor || kind == FindingKind::kSizeLimit;
}

/// Writes out a page's text, head, body and tail.
void Put(std::ostream& out, const PageText& text) { out << text.head << text.body << text.tail; }

/// A table's part: the page's findings, one line each, under its name.
class TablePart final : public PagePart {
 public:
  explicit TablePart(const std::string& name) : name_(name) {}

  void AddFinding(const Finding& finding) override {
    const std::string line = finding.line > 0 ? std::to_string(finding.line) : "-";
    body_ += ValidUtf8("  " + PadLeft(line, 6) + "  " + PadRight(FindingTitle(finding.kind), 21) +
                       "  " + OneLine(finding.link) + '\n');
  }

  PageText Finish(const RunSummary& summary, const PageCounts& counts) override {
    if (body_.empty()) return PagePart::Finish(summary, counts);
    return {ValidUtf8(name_ + '\n'), std::move(body_), "\n"};
  }

 private:
  std::string name_;
};

/// Findings of a table, one line each.
class TableWriter final : public ReportWriter {
 public:
  explicit TableWriter(std::ostream& out) : out_(out) {}

  void AddPage(const PageResult& page) override {
    Put(out_, page.text);
    pages_.push_back({ValidUtf8(OneLine(page.name)), page.outcome.processed, page.outcome.warnings,
                      page.outcome.errors, page.outcome.rating});
  }

  void Finish(const SiteTotals& totals) override {
    std::size_t width = 4;
    for (const PageLine& page : pages_) width = std::max(width, page.name.size());
    out_ << PadRight("Page", width) << "  Objects  Warnings  Errors  Rating\n";
    for (const PageLine& page : pages_) {
      out_ << PadRight(page.name, width) << "  " << PadLeft(std::to_string(page.objects), 7) << "  "
           << PadLeft(std::to_string(page.warnings), 8) << "  "
           << PadLeft(std::to_string(page.errors), 6) << "  "
           << PadLeft(std::to_string(page.rating) + "/5", 6) << '\n';
    }
    out_ << "\nPages:             " << totals.pages << '\n';
    out_ << "Processed objects: " << totals.objects << '\n';
    out_ << "Warnings:          " << totals.warnings << '\n';
    out_ << "Errors:            " << totals.errors << '\n';
    out_ << "Pages per rating: ";
    for (int rating = 5; rating >= 1; --rating) {
      out_ << ' ' << rating << "/5: " << totals.ratings[static_cast<std::size_t>(rating)]
           << (rating > 1 ? "," : "\n");
    }
    if (totals.unchecked > 0) {
      out_ << "Links not checked: " << totals.unchecked
           << " (more than one on a line; --every-link checks them)\n";
    }
    if (!totals.index.empty()) out_ << "Logs:              " << ValidUtf8(totals.index) << '\n';
  }

 private:
  struct PageLine {
    std::string name;
    std::int64_t objects, warnings, errors;
    int rating;
  };
  std::ostream& out_;
  std::vector<PageLine> pages_;
};

/// A JSON part: the page's document as a one-page run prints it.
class JsonPart final : public PagePart {
 public:
  void AddRow(const LinkObject& row, std::span<const Finding> /*findings*/) override {
    if (!body_.empty()) body_ += ", ";
    AppendObjectJsonText(row, body_);
  }

  PageText Finish(const RunSummary& summary, const PageCounts& counts) override {
    return {PageJsonHead(counts, summary), std::move(body_), "]}"};
  }
};

class JsonWriter final : public ReportWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void AddPage(const PageResult& page) override {
    out_ << (first_ ? "{\"pages\": [" : ", ");
    Put(out_, page.text);
    first_ = false;
  }

  void Finish(const SiteTotals& totals) override {
    Json ratings;
    for (int rating = 5; rating >= 1; --rating) {
      ratings[std::to_string(rating)] = totals.ratings[static_cast<std::size_t>(rating)];
    }
    Json sums;
    sums["pages"] = totals.pages;
    sums["processed"] = totals.objects;
    sums["warnings"] = totals.warnings;
    sums["errors"] = totals.errors;
    sums["unchecked"] = totals.unchecked;
    sums["ratings"] = std::move(ratings);
    sums["index"] = ValidUtf8(totals.index);
    out_ << (first_ ? "{\"pages\": [" : "") << "], \"totals\": " << SpacedJson(sums) << "}\n";
  }

 private:
  std::ostream& out_;
  bool first_ = true;
};

/// A TSV part: one line per row, the page's path first.
class TsvPart final : public PagePart {
 public:
  explicit TsvPart(const std::string& page) : path_(ValidUtf8(OneLine(page)) + '\t') {}

  void AddRow(const LinkObject& row, std::span<const Finding> /*findings*/) override {
    body_ += path_;
    body_ += ValidUtf8(TsvRow(row));
    body_ += '\n';
  }

 private:
  std::string path_;
};

class TsvWriter final : public ReportWriter {
 public:
  explicit TsvWriter(std::ostream& out) : out_(out) {}

  void AddPage(const PageResult& page) override { Put(out_, page.text); }
  void Finish(const SiteTotals& /*totals*/) override {}

 private:
  std::ostream& out_;
};

/// A JUnit part: the page's testsuite, one testcase per local row, failing
/// on the row's broken link, missing object, broken anchor or size warning.
class JunitPart final : public PagePart {
 public:
  JunitPart(const std::string& page, const std::string& name)
      : name_(XmlText(name)), file_(XmlText(page)) {}

  void AddRow(const LinkObject& row, std::span<const Finding> findings) override {
    if (row.kind == ObjectKind::kWebLink) return;
    ++tests_;
    const std::string name = "line " + std::to_string(row.line) + ", column " +
                             std::to_string(row.column) + ": " + row.link;
    body_ += "    <testcase name=\"" + XmlText(name) + "\" classname=\"" + name_ + "\" file=\"" +
             file_ + "\" line=\"" + std::to_string(row.line) + "\"";
    const Finding* first_failure = nullptr;
    std::string message;
    for (const Finding& finding : findings) {
      if (!FailsTestcase(finding.kind)) continue;
      if (first_failure == nullptr) first_failure = &finding;
      if (!message.empty()) message += ' ';
      message += finding.message;
    }
    if (first_failure == nullptr) {
      body_ += "/>\n";
      return;
    }
    ++failures_;
    body_ += ">\n      <failure type=\"" + XmlText(FindingTitle(first_failure->kind)) +
             "\" message=\"" + XmlText(message) + "\">" + XmlText(message) +
             "</failure>\n    </testcase>\n";
  }

  PageText Finish(const RunSummary& summary, const PageCounts& /*counts*/) override {
    return {"  <testsuite name=\"" + name_ + "\" tests=\"" + std::to_string(tests_) +
                "\" failures=\"" + std::to_string(failures_) + "\" errors=\"0\" skipped=\"0\">\n" +
                "    <properties>\n      <property name=\"rating\" value=\"" +
                std::to_string(summary.rating) + "\"/>\n      <property name=\"log\" value=\"" +
                XmlText(summary.log_file) + "\"/>\n    </properties>\n",
            std::move(body_), "  </testsuite>\n"};
  }

 private:
  std::string name_;
  std::string file_;
  std::int64_t tests_ = 0;
  std::int64_t failures_ = 0;
};

class JunitWriter final : public ReportWriter {
 public:
  explicit JunitWriter(std::ostream& out) : out_(out) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"quorvel-check\">\n";
  }

  void AddPage(const PageResult& page) override { Put(out_, page.text); }
  void Finish(const SiteTotals& /*totals*/) override { out_ << "</testsuites>\n"; }

 private:
  std::ostream& out_;
};

struct RuleText {
  FindingKind kind;
  const char* id;
  const char* description;
  const char* level;
};

constexpr RuleText kRules[] = {
    {FindingKind::kBrokenLink, "broken-link", "A link points to a document that does not exist.",
     "error"},
    {FindingKind::kMissingObject, "missing-object",
     "An image or other object the page loads does not exist.", "warning"},
    {FindingKind::kBrokenAnchor, "broken-anchor",
     "A link's #name part names no id or <a name> in the linked page.", "error"},
    {FindingKind::kSizeLimit, "size-limit", "A linked file is bigger than its size limit.",
     "warning"},
    {FindingKind::kLetterCase, "letter-case",
     "A link finds its file only by ignoring letter case; it breaks on a case-sensitive server.",
     "warning"},
    {FindingKind::kLayout, "layout", "The page lacks one of its skeleton tags.", "warning"},
};

std::size_t RuleIndex(FindingKind kind) {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    if (kRules[i].kind == kind) return i;
  }
  return 0;
}

/// A SARIF part: the page's findings as SARIF results, "," between them.
class SarifPart final : public PagePart {
 public:
  explicit SarifPart(const std::string& page) : uri_(FileUrl(page)) {}

  void AddFinding(const Finding& finding) override {
    Json result;
    result["ruleId"] = kRules[RuleIndex(finding.kind)].id;
    result["ruleIndex"] = RuleIndex(finding.kind);
    result["level"] = finding.error     ? "error"
                      : finding.counted ? "warning"
                                        : kRules[RuleIndex(finding.kind)].level;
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

 private:
  std::string uri_;
};

class SarifWriter final : public ReportWriter {
 public:
  explicit SarifWriter(std::ostream& out) : out_(out) {
    Json rules = Json::array();
    for (const RuleText& rule : kRules) {
      Json item;
      item["id"] = rule.id;
      item["name"] = FindingTitle(rule.kind);
      item["shortDescription"]["text"] = rule.description;
      item["defaultConfiguration"]["level"] = rule.level;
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

  void AddPage(const PageResult& page) override {
    if (page.text.body.empty()) return;
    out_ << (first_ ? "" : ",");
    Put(out_, page.text);
    first_ = false;
  }

  void Finish(const SiteTotals& /*totals*/) override { out_ << tail_ << '\n'; }

 private:
  std::ostream& out_;
  std::string tail_;
  bool first_ = true;
};

}  // namespace

void SiteTotals::Add(const PageResult& page) {
  ++pages;
  objects += page.outcome.processed;
  warnings += page.outcome.warnings;
  errors += page.outcome.errors;
  unchecked += page.outcome.unchecked;
  const int rating = std::clamp(page.outcome.rating, 1, 5);
  ++ratings[static_cast<std::size_t>(rating)];
}

std::string FindingTitle(FindingKind kind) {
  switch (kind) {
    case FindingKind::kBrokenLink:
      return "Broken link";
    case FindingKind::kMissingObject:
      return "Image not present";
    case FindingKind::kBrokenAnchor:
      return "Broken anchor";
    case FindingKind::kSizeLimit:
      return "Size over the limit";
    case FindingKind::kLetterCase:
      return "Letter case differs";
    case FindingKind::kLayout:
      return "Missing skeleton tag";
  }
  return {};
}

std::unique_ptr<PagePart> MakePagePart(OutputFormat format, const std::string& page,
                                       const std::string& name) {
  switch (format) {
    case OutputFormat::kTable:
      return std::make_unique<TablePart>(name);
    case OutputFormat::kTsv:
      return std::make_unique<TsvPart>(page);
    case OutputFormat::kJson:
      return std::make_unique<JsonPart>();
    case OutputFormat::kJunit:
      return std::make_unique<JunitPart>(page, name);
    case OutputFormat::kSarif:
      return std::make_unique<SarifPart>(page);
  }
  return nullptr;
}

std::unique_ptr<ReportWriter> MakeReportWriter(OutputFormat format, std::ostream& out) {
  switch (format) {
    case OutputFormat::kTable:
      return std::make_unique<TableWriter>(out);
    case OutputFormat::kTsv:
      return std::make_unique<TsvWriter>(out);
    case OutputFormat::kJson:
      return std::make_unique<JsonWriter>(out);
    case OutputFormat::kJunit:
      return std::make_unique<JunitWriter>(out);
    case OutputFormat::kSarif:
      return std::make_unique<SarifWriter>(out);
  }
  return nullptr;
}

}  // namespace quorvel::cli
