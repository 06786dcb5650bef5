/*
 * Table-driven tests pin the size-limit check, the size warning's text in both log forms, and the
 * page rating. Each case table runs through a single loop whose failure output names the case's
 * inputs.
 */
#include "checker/object_checks.h"

#include <gtest/gtest.h>

#include "checker/rating.h"

namespace quorvel {
namespace {

// Every row that matches the extension must hold, so one failing row decides the answer: with rows
// GIF 500 and gif 900, a 700-byte GIF fails the first row and is over its limit even though the
// second row allows it.
TEST(CheckSizeTest, EveryMatchingRowMustHold) {
  struct Case {
    std::vector<SizeLimit> limits;
    const char* ext;
    std::uint64_t size;
    bool within;
  };
  // Rows match only on the whole extension after one leading dot is dropped and the letters are
  // upper-cased, and only the limit's leading digits are read, so "2k" allows 2 bytes.
  const Case cases[] = {
      {{}, "GIF", 1'000'000, true},
      {{{"GIF", "500"}}, "GIF", 500, true},
      {{{"GIF", "500"}}, "GIF", 501, false},
      {{{"GIF", "500"}, {"gif", "900"}}, "GIF", 700, false},
      {{{"gif", "900"}}, "GIF", 700, true},
      {{{"HTML", "10"}}, "HTML", 5000, false},  // the whole extension
      {{{"HTML", "10"}}, "HTM", 5000, true},
      {{{"json", "10"}}, "JSON", 11, false},
      {{{".json", "10"}}, "JSON", 11, false},  // typed with its dot
      {{{"..json", "10"}}, "JSON", 11, true},  // only one dot goes
      {{{"son", "10"}}, "JSON", 11, true},
      {{{"GIF", "big"}}, "GIF", 1, false},  // not a number counts as 0
      {{{"GIF", "big"}}, "GIF", 0, true},
      {{{"GIF", "2k"}}, "GIF", 3, false},  // only the leading number counts
      {{{"JPG", "40000"}}, "JPG", 40'000, true},
      {{{"JPG", "40000"}}, "JPG", 40'001, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckSize(c.ext, c.size, c.limits), c.within) << c.ext << " " << c.size;
  }
}

// The HTML form escapes both the link and the path, while the plain form keeps them as written;
// the opening words depend only on the attribute.
TEST(SizeWarningMessageTest, NamesTheKindAndEscapesOnlyForHtml) {
  EXPECT_EQ(SizeWarningMessage(LinkAttribute::kHref, "a.gif", "/s/a.gif", LogForm::kPlainText),
            ": The hypertext link \"a.gif\" that refers to the file \r\n"
            "            \"/s/a.gif\" has a size bigger than the specified limit.");
  // Only the first 22 characters are compared, which is enough to show that src links are called
  // objects and that '<' is left as it is in plain text.
  EXPECT_EQ(SizeWarningMessage(LinkAttribute::kSrc, "<b>.gif", "/s/<b>.gif", LogForm::kPlainText)
                .substr(0, 22),
            ": The object \"<b>.gif\"");
  EXPECT_EQ(SizeWarningMessage(LinkAttribute::kSrc, "<b>&.gif", "/s/\"x\".gif", LogForm::kHtml),
            ": The object \"&lt;b&gt;&amp;.gif\" that refers to the file \r\n"
            "            \"/s/&quot;x&quot;.gif\" has a size bigger than the specified limit.");
}

// The cases sit on both sides of each rating step, and the last ones show that any large count
// ends at 1.
TEST(RatePageTest, IndexIsErrorsPlusWarningsOverFiveRounded) {
  struct Case {
    std::int64_t errors, warnings;
    int rating;
  };
  const Case cases[] = {
      {0, 0, 5}, {0, 2, 5}, {0, 3, 4}, {1, 8, 4},  {3, 0, 4},  {3, 2, 4},      {3, 3, 3},
      {6, 2, 3}, {7, 0, 2}, {9, 2, 2}, {10, 0, 1}, {0, 48, 1}, {40'000, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RatePage(c.errors, c.warnings), c.rating) << c.errors << "/" << c.warnings;
  }
}

}  // namespace
}  // namespace quorvel
