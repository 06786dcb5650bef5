/*
 * Tests LayoutChecks. Missing feeds lines to a fresh LayoutChecks and returns the finding texts of
 * the rows still unfound, in row order, so an empty result means every tag was seen.
 */
#include "checker/layout_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

std::vector<std::string> Missing(const std::vector<std::string>& lines) {
  LayoutChecks checks;
  for (const auto& line : lines) checks.MatchLayoutTags(line);
  std::vector<std::string> missing;
  for (const auto& row : checks.rows()) {
    if (!row.found) missing.push_back(LayoutFindingText(row));
  }
  return missing;
}

TEST(LayoutChecksTest, FindsTagTextsAnywhereInAnyCase) {
  EXPECT_TRUE(Missing({"<html>", "<!doctype html>", "<body class=x>", "</BODY></html>"}).empty());
  // Tags count even inside a comment, because matching is a plain text search.
  EXPECT_TRUE(Missing({"<!-- <HTML> <BODY </BODY> </HTML> -->", "<!DOCTYPE"}).empty());
  // The begin tag may carry attributes; a longer tag name is another tag.
  for (const char* begin : {"<HTML lang=\"en\">", "<html\tdir=rtl>", "<html"}) {
    EXPECT_TRUE(Missing({"<!DOCTYPE html>", begin, "<BODY>", "</BODY>", "</HTML>"}).empty())
        << begin;
  }
  // Each of these lacks a begin tag standing as a whole name, so only that one row is reported.
  for (const char* begin : {"<HTMLX>", "<htmlfoo lang=en>", "<HTM>"}) {
    EXPECT_EQ(Missing({"<!DOCTYPE html>", begin, "<BODY>", "</BODY>", "</HTML>"}),
              std::vector<std::string>{"Error: HTML identification begin-tag missing."})
        << begin;
  }
  // "</BODY>" is split across the two lines, and each line is matched on its own.
  EXPECT_EQ(Missing({"<!DOCTYPE html><HTML><BODY></BO", "DY></HTML>"}),
            std::vector<std::string>{"Error: BODY end-tag missing."});
  // With no tags at all, every row is reported, warning first, in row order.
  EXPECT_EQ(Missing({"plain text"}),
            (std::vector<std::string>{
                "Warning: !DOCTYPE tag missing in the top of the document.",
                "Error: HTML identification begin-tag missing.", "Error: BODY begin-tag missing.",
                "Error: BODY end-tag missing.", "Error: HTML identification end-tag missing."}));
}

TEST(LayoutChecksTest, ResetForgetsAnEarlierPage) {
  LayoutChecks checks;
  checks.MatchLayoutTags("<!DOCTYPE><HTML><BODY></BODY></HTML>");
  // Reset after a page that holds all five tags must clear every row.
  checks.Reset();
  for (const auto& row : checks.rows()) EXPECT_FALSE(row.found) << row.tag_text;
}

}  // namespace
}  // namespace quorvel
