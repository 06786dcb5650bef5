#include "cli/collected_results.h"

#include <gtest/gtest.h>

namespace quorvel::cli {
namespace {

class PrintersTest : public ::testing::Test {
 protected:
  PrintersTest() {
    results_.AddRow({"a\"b.htm", "-", "12", "Existing link", RowIcon::kDocument, "3"});
    const auto broken =
        results_.AddRow({"x.htm", "d/", "-", "Broken link", RowIcon::kBrokenLink, "1"});
    results_.UpdateRow(broken, {"x.htm", "d/", "6", "Repaired link", RowIcon::kRepairedLink, "2"});
    results_.AddRow({"s.js", "", "3", ".JS Image", std::nullopt, ""});
    results_.IncrementProcessedObjects();
    results_.IncrementProcessedObjects();
    results_.SetTotals(0, 1);
  }
  CollectedResults results_;
  RunSummary summary_{"/s/index.htm", "/tmp/log.txt", 4};
};

TEST_F(PrintersTest, JsonIsOneObjectWithRowsInOrder) {
  EXPECT_EQ(
      FormatJson(results_, summary_),
      "{\"page\": \"/s/index.htm\", \"log\": \"/tmp/log.txt\", \"processed\": 2, "
      "\"warnings\": 0, \"errors\": 1, \"rating\": 4, \"objects\": ["
      "{\"name\": \"a\\\"b.htm\", \"path\": \"-\", \"size\": \"12\", \"status\": \"Existing "
      "link\", "
      "\"icon\": 3, \"tag\": \"3\"}, "
      "{\"name\": \"x.htm\", \"path\": \"d/\", \"size\": \"6\", \"status\": \"Repaired link\", "
      "\"icon\": 2, \"tag\": \"2\"}, "
      "{\"name\": \"s.js\", \"path\": \"\", \"size\": \"3\", \"status\": \".JS Image\", "
      "\"icon\": null, \"tag\": \"\"}]}\n");
}

TEST_F(PrintersTest, TsvHasSixCellsPerRowAndNothingElse) {
  EXPECT_EQ(FormatTsv(results_),
            "a\"b.htm\t-\t12\tExisting link\t3\t3\n"
            "x.htm\td/\t6\tRepaired link\t2\t2\n"
            "s.js\t\t3\t.JS Image\t\t\n");
}

TEST_F(PrintersTest, TableAlignsColumnsAndEndsWithTotals) {
  const std::string table = FormatTable(results_, summary_);
  EXPECT_EQ(table.substr(0, table.find('\n')), "Name     Path  Size  Status");
  EXPECT_NE(table.find("\nx.htm    d/       6  Repaired link\n"), std::string::npos);
  EXPECT_NE(
      table.find("Errors:            1\nRating:            4/5\nLog:               /tmp/log.txt\n"),
      std::string::npos);
}

}  // namespace
}  // namespace quorvel::cli
