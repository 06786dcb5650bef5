/*
 * Turns each checked page into its part of a run's report, and joins the parts into one document
 * as a table, TSV, JSON, JUnit or SARIF. MakePagePart gives the PagePart that gathers one page's
 * rows and findings and, on Finish, returns a PageText of head, body and tail. MakeReportWriter
 * gives the writer that prints each such text through Put in page order, then closes the document
 * from the run's SiteTotals. Writers keep only what their closing part needs. The JSON, JUnit and
 * SARIF writers open their document before the first page's text, so pages can stream straight
 * out.
 */
#include "cli/site_reports.h"

#include <algorithm>
#include <span>
#include <vector>

#include "checker/object_display.h"
#include "cli/finding_words.h"
#include "cli/report_text.h"
#include "cli/terminal_text.h"

namespace quorvel::cli {

namespace {

using Json = nlohmann::ordered_json;

// Text already as wide as width comes back unchanged: PadLeft("1234567", 6) stays seven
// characters, so a long value shifts the rest of its line.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Tabs, line feeds and carriage returns become spaces, so a page path cannot split a TSV line or
// add a column.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

/// Text from pages, links and file names as a table on a terminal shows it:
/// valid UTF-8, every control character as \xNN.
std::string Shown(std::string_view text) { return ShowControlCharacters(ValidUtf8(text)); }

/// "4/5", or "-" for a page that has no rating.
std::string RatingText(int rating) { return rating > 0 ? std::to_string(rating) + "/5" : "-"; }

/// Writes out a page's text, head, body and tail.
void Put(std::ostream& out, const PageText& text) {
  // The order matters: a spooled body, when present, comes between head and body, and the tail
  // closes what the head opened.
  out << text.head;
  if (text.spooled) text.spooled(out);
  out << text.body << text.tail;
}

/// A table's part: the page's findings, one line each, under its name.
class TablePart final : public PagePart {
 public:
  explicit TablePart(const std::string& name) : name_(name) {}

  void AddFinding(const Finding& finding) override {
    // A finding with no line (0 or less) shows "-" in the six-wide line column.
    const std::string line = finding.line > 0 ? std::to_string(finding.line) : "-";
    // What could not be read says why; the reason names the file.
    const std::string& what =
        finding.kind == FindingKind::kUnreadable ? finding.message : finding.link;
    body_ += "  " + PadLeft(line, 6) + "  " +
             PadRight(std::string(FindingTitle(finding.kind)), 21) + "  " + Shown(what) + '\n';
  }

  PageText Finish(const RunSummary& summary) override {
    // A page with no findings prints no heading of its own; the base Finish decides its text.
    if (body_.empty()) return PagePart::Finish(summary);
    return {Shown(name_) + '\n', {}, std::move(body_), "\n"};
  }

 private:
  std::string name_;
};

/// Findings of a table, one line each, then a line per page and the totals.
class TableWriter final : public ReportWriter {
 public:
  explicit TableWriter(std::ostream& out) : out_(out) {}

  void AddPage(const PageResult& page) override {
    // The page's text goes out at once; only one PageLine per page is kept for the closing table.
    Put(out_, page.text);
    const RunSummary summary = SummaryOf(page.page, page.outcome);
    pages_.push_back({Shown(page.name), summary.processed, summary.findings.warnings,
                      summary.findings.errors, summary.findings.Of(FindingKind::kMissingObject),
                      summary.rating});
  }

  void Finish(const SiteTotals& totals) override {
    // The name column is at least as wide as its heading "Page" (4) and as wide as the longest
    // shown name, counted in bytes.
    std::size_t width = 4;
    for (const PageLine& page : pages_) width = std::max(width, page.name.size());
    out_ << PadRight("Page", width) << "  Objects  Warnings  Errors  Missing  Rating\n";
    for (const PageLine& page : pages_) {
      out_ << PadRight(page.name, width) << "  " << PadLeft(std::to_string(page.objects), 7) << "  "
           << PadLeft(std::to_string(page.warnings), 8) << "  "
           << PadLeft(std::to_string(page.errors), 6) << "  "
           << PadLeft(std::to_string(page.missing), 7) << "  "
           << PadLeft(RatingText(page.rating), 6) << '\n';
    }
    out_ << "\nPages:             " << totals.pages << '\n';
    out_ << "Processed objects: " << totals.processed << '\n';
    out_ << FindingTotalsText(totals.web_links_asked, totals.findings);
    out_ << "Pages per rating: ";
    // Ratings run from 5 down to 1 with a comma after each but the last, e.g. " 5/5: 3, 4/5: 0,
    // 3/5: 1, 2/5: 0, 1/5: 2" and a newline.
    for (int rating = 5; rating >= 1; --rating) {
      out_ << ' ' << rating << "/5: " << totals.ratings[static_cast<std::size_t>(rating)]
           << (rating > 1 ? "," : "\n");
    }
    if (totals.unchecked > 0) {
      out_ << "Links not checked: " << totals.unchecked
           << " (more than one on a line; --every-link checks them)\n";
    }
    if (!totals.index.empty()) out_ << "Logs:              " << Shown(totals.index) << '\n';
  }

 private:
  struct PageLine {
    std::string name;
    std::int64_t objects, warnings, errors, missing;
    int rating;
  };
  std::ostream& out_;
  std::vector<PageLine> pages_;
};

/// A JSON part: the page's document, its rows with the findings about
/// them, then the findings about no row.
class JsonPart final : public PagePart {
 public:
  void AddRow(const LinkObject& row, std::span<const Finding> findings) override {
    // The body may have been taken out (RowSpool): count the rows instead.
    if (rows_++ > 0) body_ += ", ";
    AppendObjectJsonText(row, findings, body_);
  }

  void AddFinding(const Finding& finding) override {
    // A finding about a row is written with that row through AddRow; only the rest go to the
    // page's findings list.
    if (finding.row) return;
    if (!page_findings_.empty()) page_findings_ += ", ";
    AppendFindingJsonText(finding, page_findings_);
  }

  PageText Finish(const RunSummary& summary) override {
    // The tail's leading ']' closes the rows' list that the head leaves open, then adds the
    // findings about no row and closes the page's object.
    return {
        PageJsonHead(summary), {}, std::move(body_), "], \"findings\": [" + page_findings_ + "]}"};
  }

 private:
  std::size_t rows_ = 0;
  std::string page_findings_;
};

// One member per finding kind, in FindingKind order, since ordered_json keeps insertion order;
// kinds with no findings still appear.
Json FindingCounts(const FindingTally& findings) {
  Json counts;
  for (std::size_t i = 0; i < kFindingKindCount; ++i) {
    const auto kind = static_cast<FindingKind>(i);
    counts[std::string(FindingWord(kind))] = findings.Of(kind);
  }
  return counts;
}

class JsonWriter final : public ReportWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  // Start runs on the first call of either AddPage or Finish, so the opening is written exactly
  // once, and a run with no pages still gets an empty "pages" list.
  void AddPage(const PageResult& page) override {
    Start();
    if (!first_) out_ << ", ";
    Put(out_, page.text);
    first_ = false;
  }

  void Finish(const SiteTotals& totals) override {
    Start();
    Json ratings;
    // Keys "5" down to "1" keep this order in the output because the object is ordered_json.
    for (int rating = 5; rating >= 1; --rating) {
      ratings[std::to_string(rating)] = totals.ratings[static_cast<std::size_t>(rating)];
    }
    Json sums;
    sums["pages"] = totals.pages;
    sums["processed"] = totals.processed;
    sums["web_links_asked"] = totals.web_links_asked;
    sums["warnings"] = totals.findings.warnings;
    sums["errors"] = totals.findings.errors;
    sums["missing_objects"] = totals.findings.Of(FindingKind::kMissingObject);
    sums["unchecked"] = totals.unchecked;
    sums["findings"] = FindingCounts(totals.findings);
    sums["ratings"] = std::move(ratings);
    // An empty index becomes JSON null rather than an empty string.
    sums["index"] = totals.index.empty() ? Json(nullptr) : Json(ValidUtf8(totals.index));
    out_ << "], \"totals\": " << SpacedJson(sums) << "}\n";
  }

 private:
  void Start() {
    if (started_) return;
    started_ = true;
    out_ << "{\"version\": " << kJsonReportVersion << ", \"pages\": [";
  }

  std::ostream& out_;
  bool started_ = false;
  bool first_ = true;
};

/// A TSV part: one line per row, the page's path first.
class TsvPart final : public PagePart {
 public:
  // The path is made one line, valid UTF-8 and tab-ended once, then put in front of each row.
  explicit TsvPart(const std::string& page) : path_(ValidUtf8(OneLine(page)) + '\t') {}

  // Findings do not appear in TSV; each row is one line: the path, a tab, the row's fields, a
  // newline.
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

  // TSV has no heading or closing line, so the writer only joins the pages' texts and Finish
  // writes nothing.
  void AddPage(const PageResult& page) override { Put(out_, page.text); }
  void Finish(const SiteTotals& /*totals*/) override {}

 private:
  std::ostream& out_;
};

/// A row that was checked: every local object, and a web link when it was
/// asked.
bool Checked(const LinkObject& row) {
  // Every kind other than the two web-link kinds counts as checked; a web link counts only when
  // its web part exists and says it was asked.
  if (row.kind != ObjectKind::kWebLink && row.kind != ObjectKind::kBrokenWebLink) return true;
  return row.web && row.web->asked;
}

/// A JUnit part: the page's testsuite, one testcase per checked row and one
/// per finding about no row. Each error is a failure of its testcase, or an
/// error when something could not be read and so was not checked; the
/// warnings go to the testcase's output, as they fail nothing.
class JunitPart final : public PagePart {
 public:
  // Both names are escaped once here; name_ is reused as every testcase's classname.
  JunitPart(const std::string& page, const std::string& name)
      : name_(XmlText(name)), file_(XmlText(page)) {}

  void AddRow(const LinkObject& row, std::span<const Finding> findings) override {
    if (!Checked(row)) return;
    const std::string name = "line " + std::to_string(row.line) + ", column " +
                             std::to_string(row.column) + ": " + row.link;
    AddTestcase(body_, name, row.line, findings);
  }

  void AddFinding(const Finding& finding) override {
    if (finding.row) return;
    AddTestcase(page_cases_, std::string(FindingTitle(finding.kind)) + ": " + finding.link, 0,
                std::span<const Finding>(&finding, 1));
  }

  PageText Finish(const RunSummary& summary) override {
    std::string properties;
    if (summary.rating > 0) {
      properties +=
          "      <property name=\"rating\" value=\"" + std::to_string(summary.rating) + "\"/>\n";
    }
    if (!summary.log_file.empty()) {
      properties += "      <property name=\"log\" value=\"" + XmlText(summary.log_file) + "\"/>\n";
    }
    // The properties element is written only when there is a rating or a log to list.
    if (!properties.empty()) properties = "    <properties>\n" + properties + "    </properties>\n";
    // The testsuite's opening tag is built only now, because tests_, failures_ and errors_ are
    // complete only after every row and finding. The head carries any properties; the tail puts
    // the rowless testcases after the rows.
    return {"  <testsuite name=\"" + name_ + "\" tests=\"" + std::to_string(tests_) +
                "\" failures=\"" + std::to_string(failures_) + "\" errors=\"" +
                std::to_string(errors_) + "\" skipped=\"0\">\n" + properties,
            {},
            std::move(body_),
            page_cases_ + "  </testsuite>\n"};
  }

 private:
  void AddTestcase(std::string& out, const std::string& name, std::int64_t line,
                   std::span<const Finding> findings) {
    ++tests_;
    out += "    <testcase name=\"" + XmlText(name) + "\" classname=\"" + name_ + "\" file=\"" +
           file_ + '"';
    if (line > 0) out += " line=\"" + std::to_string(line) + '"';
    std::string failures;
    std::string warnings;
    for (const Finding& finding : findings) {
      const std::string kind(FindingWord(finding.kind));
      // Only error findings count against the suite: an unreadable one as an error, any other as a
      // failure. The message goes both into the attribute and into the element's text.
      if (finding.severity == Severity::kError) {
        const bool unread = finding.kind == FindingKind::kUnreadable;
        ++(unread ? errors_ : failures_);
        const std::string element = unread ? "error" : "failure";
        failures += "      <" + element + " type=\"" + kind + "\" message=\"" +
                    XmlText(finding.message) + "\">" + XmlText(finding.message) + "</" + element +
                    ">\n";
      } else {
        // "&#10;" is appended after escaping, so it stays a line-feed reference in the XML rather
        // than being escaped again.
        if (!warnings.empty()) warnings += "&#10;";
        warnings += XmlText("warning, " + kind + ": " + finding.message);
      }
    }
    // A testcase with no failures and no warnings is closed in its own tag, e.g. <testcase .../>.
    if (failures.empty() && warnings.empty()) {
      out += "/>\n";
      return;
    }
    out += ">\n" + failures;
    if (!warnings.empty()) out += "      <system-out>" + warnings + "</system-out>\n";
    out += "    </testcase>\n";
  }

  std::string name_;
  std::string file_;
  std::int64_t tests_ = 0;
  std::int64_t failures_ = 0;
  std::int64_t errors_ = 0;
  /// The testcases of findings about no row, which come after the rows.
  std::string page_cases_;
};

class JunitWriter final : public ReportWriter {
 public:
  // The XML declaration and the opening testsuites tag are written when the writer is made, before
  // any page; Finish writes the matching close.
  explicit JunitWriter(std::ostream& out) : out_(out) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"quorvel-check\">\n";
  }

  void AddPage(const PageResult& page) override { Put(out_, page.text); }
  void Finish(const SiteTotals& /*totals*/) override { out_ << "</testsuites>\n"; }

 private:
  std::ostream& out_;
};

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
class SarifPart final : public PagePart {
 public:
  explicit SarifPart(const std::string& page) : uri_(FileUrl(page)) {}

  // Results are joined by ',' in body_. The link, when there is one, goes in parentheses after the
  // message.
  void AddFinding(const Finding& finding) override {
    Json result;
    result["ruleId"] = FindingWord(finding.kind);
    result["ruleIndex"] = static_cast<std::size_t>(finding.kind);
    result["level"] = SeverityWord(finding.severity);
    std::string text = finding.message;
    if (!finding.link.empty()) text += " (" + finding.link + ")";
    result["message"]["text"] = ValidUtf8(text);
    Json location;
    location["physicalLocation"]["artifactLocation"]["uri"] = uri_;
    // The region is set only for a known line, and the column only within it.
    if (finding.line > 0) {
      location["physicalLocation"]["region"]["startLine"] = finding.line;
      if (finding.column > 0) {
        location["physicalLocation"]["region"]["startColumn"] = finding.column;
      }
    }
    result["locations"] = Json::array({std::move(location)});
    // A comma goes before every result after the first.
    if (!body_.empty()) body_ += ',';
    body_ += result.dump();
  }

 private:
  std::string uri_;
};

class SarifWriter final : public ReportWriter {
 public:
  explicit SarifWriter(std::ostream& out) : out_(out) {
    // The rules list has one entry per kind in index order, so each result's ruleIndex points at
    // its own rule.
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

  void AddPage(const PageResult& page) override {
    // A page with no results writes nothing, not even a comma, so empty pages cannot leave ",," in
    // the list.
    if (page.text.body.empty() && !page.text.spooled) return;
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
  const RunSummary summary = SummaryOf(page.page, page.outcome);
  ++pages;
  processed += summary.processed;
  web_links_asked += summary.web_links_asked;
  findings += summary.findings;
  unchecked += summary.unchecked;
  // A page that could not be read has no rating to count.
  if (summary.rating > 0) ++ratings[static_cast<std::size_t>(std::clamp(summary.rating, 1, 5))];
}

// Each format's part takes only what it shows: the table part the name, TSV and SARIF the path,
// JUnit both, JSON neither.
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
  // Reached only for a value outside the enumerators, and then the caller gets a null part.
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
  // As above, null only for a format value the switch does not name.
  return nullptr;
}

}  // namespace quorvel::cli
