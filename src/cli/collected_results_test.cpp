/*
 * Checks the printers against one fixture of three rows: a document whose name holds a quote, a
 * broken link replaced in place, and a script source with no icon. The tests pin the JSON text
 * exactly and check that the hand-written and library JSON agree for whole pages and single rows.
 * They also fix the TSV cells and the table's alignment and totals lines, with and without
 * unchecked links.
 */
#include "cli/collected_results.h"

#include <gtest/gtest.h>

#include "cli/report_text.h"

namespace quorvel::cli {
namespace {

// Every object gets column 10 and extension "HTM" unless the caller changes them afterwards.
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

class PrintersTest : public ::testing::Test {
 protected:
  PrintersTest() {
    results_.AddRow(Object(ObjectKind::kExistingDocument, "a\"b.htm", 12, 1));
    const auto broken = results_.AddRow(Object(ObjectKind::kBrokenLink, "d/x.htm", {}, 2));
    // The replaced row keeps its place, so the outputs show "Repaired link" with size 6 as the
    // second of three rows.
    results_.UpdateRow(broken, Object(ObjectKind::kRepairedLink, "d/x.htm", 6, 2));
    LinkObject script = Object(ObjectKind::kPresentSrc, "s.js", 3, 3, LinkAttribute::kSrc);
    script.extension = "JS";
    results_.AddRow(script);
    results_.IncrementProcessedObjects();
    results_.IncrementProcessedObjects();
    results_.SetTotals(0, 1);
  }
  CollectedResults results_;
  // A rating of 4 shows as "rating": 4 in JSON and "4/5" in the table.
  RunSummary summary_{"/s/index.htm", "/tmp/log.txt", 4, 0};
};

TEST_F(PrintersTest, JsonIsOneObjectWithRowsInOrder) {
  EXPECT_EQ(
      FormatJson(results_, summary_),
      "{\"page\": \"/s/index.htm\", \"log\": \"/tmp/log.txt\", \"processed\": 2, "
      "\"warnings\": 0, \"errors\": 1, \"rating\": 4, \"unchecked\": 0, \"objects\": ["
      "{\"name\": \"a\\\"b.htm\", \"path\": \"-\", \"size\": \"12\", \"status\": \"Existing "
      "link\", "
      "\"icon\": 3, \"tag\": \"3\", \"line\": 1, \"column\": 10}, "
      "{\"name\": \"x.htm\", \"path\": \"d/\", \"size\": \"6\", \"status\": \"Repaired link\", "
      "\"icon\": 2, \"tag\": \"2\", \"line\": 2, \"column\": 10}, "
      "{\"name\": \"s.js\", \"path\": \"\", \"size\": \"3\", \"status\": \"JS Image\", "
      "\"icon\": null, \"tag\": \"\", \"line\": 3, \"column\": 10}]}\n");
  // Site reports make the same text row by row.
  EXPECT_EQ(PageJsonText(results_, summary_) + '\n', FormatJson(results_, summary_));
  // An empty collector must give the same page text both ways, with an empty objects array.
  EXPECT_EQ(PageJsonText(CollectedResults(), summary_) + '\n',
            FormatJson(CollectedResults(), summary_));
}

TEST_F(PrintersTest, RowTextIsTheLibrarysFormOfTheRow) {
  // The name holds a backslash, a quote and a control byte, plus a byte that is not valid UTF-8
  // beside a pair that is. This covers every escape path.
  LinkObject odd = Object(ObjectKind::kBrokenLink, "a\\b\"\x01\xe9\xc3\xa9.htm", {}, 4);
  // Rows 0 and 2 cover a row with an icon and one without.
  for (const LinkObject& object : {results_.rows()[0], results_.rows()[2], odd}) {
    EXPECT_EQ(ObjectJsonText(object), SpacedJson(ObjectJson(object)));
  }
  // Page bytes that are not UTF-8 are read as Latin-1.
  EXPECT_TRUE(
      ObjectJsonText(odd).starts_with("{\"name\": \"a\\\\b\\\"\\u0001\xc3\xa9\xc3\xa9.htm\""));
}

TEST_F(PrintersTest, TsvHasEightCellsPerRowAndNothingElse) {
  EXPECT_EQ(FormatTsv(results_),
            "a\"b.htm\t-\t12\tExisting link\t3\t3\t1\t10\n"
            "x.htm\td/\t6\tRepaired link\t2\t2\t2\t10\n"
            "s.js\t\t3\tJS Image\t\t\t3\t10\n");
}

TEST_F(PrintersTest, TableAlignsColumnsAndEndsWithTotals) {
  const std::string table = FormatTable(results_, summary_);
  // Names reach 7 characters ("a\"b.htm"), so "Name" pads to 7 and is then followed by the 2-space
  // gap. Path, size and status stay at their heading widths.
  EXPECT_EQ(table.substr(0, table.find('\n')), "Name     Path  Size  Status");
  // Size 6 is right-aligned in the 4-wide size column.
  EXPECT_NE(table.find("\nx.htm    d/       6  Repaired link\n"), std::string::npos);
  EXPECT_NE(
      table.find("Errors:            1\nRating:            4/5\nLog:               /tmp/log.txt\n"),
      std::string::npos);
  // With unchecked at 0, the line is left out.
  EXPECT_EQ(table.find("Links not checked"), std::string::npos);

  // Seven unchecked links add their line between the rating and the log.
  summary_.unchecked = 7;
  EXPECT_NE(FormatTable(results_, summary_)
                .find("Rating:            4/5\nLinks not checked: 7 (more than one on a line; "
                      "--every-link checks them)\nLog:"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel::cli
