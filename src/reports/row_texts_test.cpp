/*
 * Tests the row printers against fixed texts. The JSON appended by hand must equal the library's
 * SpacedJson print of the same object, TSV rows keep their seven cells in order, and FormatTable
 * aligns columns and ends with the run's totals. Object builds a row at column 10 with extension
 * HTM; WebObject makes web-link rows and switches their kind to broken when the status says so;
 * About makes a finding about d/x.htm. The fixture holds three rows and a summary with one error
 * finding.
 */
#include "reports/row_texts.h"

#include <gtest/gtest.h>

#include "reports/report_text.h"
#include "reports/table_text.h"

namespace quorvel::reports {
namespace {

LinkObject Object(ObjectKind kind, std::string link, std::optional<std::uint64_t> size,
                  std::int64_t line, LinkAttribute attribute = LinkAttribute::kHref) {
  LinkObject object;
  object.kind = kind;
  object.link = std::move(link);
  object.size = size;
  object.line = line;
  object.column = 10;
  object.attribute = attribute;
  object.extension = "HTM";
  return object;
}

LinkObject WebObject(WebLinkStatus status) {
  LinkObject object = Object(ObjectKind::kWebLink, "https://example.com/x", {}, 5);
  if (status.broken) object.kind = ObjectKind::kBrokenWebLink;
  object.web = std::move(status);
  return object;
}

Finding About(FindingKind kind, Severity severity, std::int64_t line, std::string message) {
  Finding finding;
  finding.kind = kind;
  finding.severity = severity;
  finding.line = line;
  finding.column = line > 0 ? 10 : 0;
  finding.link = "d/x.htm";
  finding.message = std::move(message);
  return finding;
}

class PrintersTest : public ::testing::Test {
 protected:
  PrintersTest() {
    // The rows cover a quote inside a name, a link into the folder d, and a src row whose
    // extension is changed to JS.
    rows_.push_back(Object(ObjectKind::kExistingDocument, "a\"b.htm", 12, 1));
    rows_.push_back(Object(ObjectKind::kRepairedLink, "d/x.htm", 6, 2));
    LinkObject script = Object(ObjectKind::kPresentSrc, "s.js", 3, 3, LinkAttribute::kSrc);
    script.extension = "JS";
    rows_.push_back(script);
    summary_.page = "/s/index.htm";
    summary_.log_file = "/tmp/log.txt";
    summary_.rating = 4;
    summary_.processed = 2;
    summary_.findings.Add(About(FindingKind::kBrokenLink, Severity::kError, 2, "gone"));
  }
  std::vector<LinkObject> rows_;
  run::RunSummary summary_;
};

TEST_F(PrintersTest, JsonValuesAreTypedAndNullWhereThereIsNone) {
  const Finding broken = About(FindingKind::kBrokenLink, Severity::kError, 2, "gone");
  std::string text;
  // A broken link with no size must give "size": null, and the link d/x.htm must split into the
  // name x.htm and the path d/.
  AppendObjectJsonText(Object(ObjectKind::kBrokenLink, "d/x.htm", {}, 2), {&broken, 1}, text);
  EXPECT_EQ(text,
            "{\"name\": \"x.htm\", \"path\": \"d/\", \"size\": null, \"kind\": \"broken-link\", "
            "\"status\": \"Broken link\", \"line\": 2, \"column\": 10, \"http_status\": null, "
            "\"web_error\": null, \"redirected_to\": null, \"findings\": [{\"kind\": "
            "\"broken-link\", \"severity\": \"error\", \"line\": 2, \"column\": 10, \"link\": "
            "\"d/x.htm\", \"message\": \"gone\"}]}");
  text.clear();
  AppendFindingJsonText(About(FindingKind::kLayout, Severity::kWarning, 0, "no DOCTYPE"), text);
  EXPECT_EQ(text,
            "{\"kind\": \"layout\", \"severity\": \"warning\", \"line\": null, \"column\": null, "
            "\"link\": \"d/x.htm\", \"message\": \"no DOCTYPE\"}");
}

TEST_F(PrintersTest, RowTextIsTheLibrarysFormOfTheRow) {
  // The link mixes a backslash, a quote, the control byte 0x01, a lone 0xE9 byte and a well-formed
  // é, so every escaping path of AppendJsonQuoted is used.
  LinkObject odd = Object(ObjectKind::kBrokenLink, "a\\b\"\x01\xe9\xc3\xa9.htm", {}, 4);
  WebLinkStatus answered;
  answered.asked = true;
  answered.http_status = 200;
  // moved and failed start from a successful answer: moved adds a redirect target holding a
  // non-UTF-8 byte, failed turns the answer into a broken one with status 0 and an error.
  WebLinkStatus moved = answered;
  moved.redirected_to = "https://example.com/caf\xe9";
  moved.status_text = "Web link (redirected to https://example.com/caf\xe9)";
  WebLinkStatus failed = answered;
  failed.broken = true;
  failed.http_status = 0;
  failed.error = "timeout";
  failed.status_text = "Broken web link (timeout)";
  // A default status was never asked, so all three web fields must print as null.
  WebLinkStatus excluded;
  const std::vector<Finding> findings = {
      About(FindingKind::kBrokenAnchor, Severity::kError, 4, "no \"anchor\""),
      About(FindingKind::kLetterCase, Severity::kWarning, 4, "case of \xe9"),
  };
  // Each row is printed both with no findings and with two, so the findings array is compared
  // empty and filled.
  for (const LinkObject& object : {rows_[0], rows_[2], odd, WebObject(answered), WebObject(moved),
                                   WebObject(failed), WebObject(excluded)}) {
    for (const std::span<const Finding> about :
         {std::span<const Finding>(), std::span<const Finding>(findings)}) {
      std::string text;
      AppendObjectJsonText(object, about, text);
      EXPECT_EQ(text, SpacedJson(ObjectJson(object, about)));
    }
  }
  // Page bytes that are not UTF-8 are read as Latin-1.
  std::string text;
  AppendObjectJsonText(odd, {}, text);
  EXPECT_TRUE(text.starts_with("{\"name\": \"a\\\\b\\\"\\u0001\xc3\xa9\xc3\xa9.htm\"")) << text;
  text.clear();
  AppendObjectJsonText(WebObject(failed), {}, text);
  // With status 0 and broken set, http_status is null and web_error carries the reason, showing
  // the two never appear together.
  EXPECT_NE(text.find("\"http_status\": null, \"web_error\": \"timeout\", \"redirected_to\": null"),
            std::string::npos);
  text.clear();
  AppendObjectJsonText(WebObject(moved), {}, text);
  // Both the status text and the redirect target are read as Latin-1, so the stray byte becomes é
  // in each.
  EXPECT_NE(text.find("\"status\": \"Web link (redirected to https://example.com/caf\xc3\xa9)\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"redirected_to\": \"https://example.com/caf\xc3\xa9\""), std::string::npos);
}

TEST_F(PrintersTest, TsvHasTheKindAndNoHiddenTagOrIcon) {
  std::string tsv;
  for (const LinkObject& object : rows_) tsv += TsvRow(object) + '\n';
  tsv += TsvRow(Object(ObjectKind::kBrokenLink, "gone.htm", {}, 4)) + '\n';
  // Sizes 12, 6 and 3 print as numbers, the broken link's unknown size leaves an empty cell, and
  // every row ends with its line and column 10.
  EXPECT_EQ(tsv,
            "a\"b.htm\t-\t12\tExisting link\tdocument\t1\t10\n"
            "x.htm\td/\t6\tRepaired link\trepaired-link\t2\t10\n"
            "s.js\t\t3\tJS Image\tobject\t3\t10\n"
            "gone.htm\t-\t\tBroken link\tbroken-link\t4\t10\n");
}

TEST_F(PrintersTest, TableAlignsColumnsAndEndsWithTotals) {
  const std::string table = FormatTable(rows_, summary_);
  // The first line of the table is the header, with columns padded to the widest cell.
  EXPECT_EQ(table.substr(0, table.find('\n')), "Name     Path  Size  Status");
  EXPECT_NE(table.find("\nx.htm    d/       6  Repaired link\n"), std::string::npos);
  EXPECT_NE(table.find("Processed objects: 2\nWarnings:          0\nErrors:            1\n"
                       "Missing objects:   0\nRating:            4/5\n"
                       "Log:               /tmp/log.txt\n"),
            std::string::npos)
      << table;
  // With nothing unchecked and no web link asked, those lines are left out of the totals.
  EXPECT_EQ(table.find("Links not checked"), std::string::npos);
  EXPECT_EQ(table.find("Web links"), std::string::npos);

  // Once these counts are set, the web link line and the unchecked line appear, and the expected
  // text reads 3 asked with 2 fine and 1 broken.
  summary_.unchecked = 7;
  summary_.web_links = {.asked = 3, .broken = 1, .from_cache = 2, .excluded = 4};
  summary_.findings.Add(About(FindingKind::kBrokenWebLink, Severity::kError, 5, "404"));
  summary_.findings.Add(About(FindingKind::kMissingObject, Severity::kError, 3, "absent"));
  EXPECT_NE(FormatTable(rows_, summary_)
                .find("Processed objects: 2\nWeb links:         3 asked (2 fine, 1 broken; 2 "
                      "from cache), 4 excluded\n"
                      "Warnings:          0\nErrors:            2\nMissing objects:   1\n"
                      "Rating:            4/5\nLinks not checked: 7 (more than one on a line; "
                      "--every-link checks them)\nLog:"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel::reports
