#include "foundation/link_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "status_matchers.h"

namespace quorvel {
namespace {

using testing::FailedWith;

TEST(LinkPattern, MatchesAnywhereInTheLinkAsGiven) {
  const struct {
    const char* pattern;
    std::string link;
    bool matches;
  } cases[] = {
      {"/private/", "https://example.com/private/a.htm", true},
      {"^https?://localhost", "http://localhost:8080/", true},
      {"^https?://localhost", "https://example.com/?r=http://localhost", false},
      {"\\.pdf$", "https://example.com/a.pdf", true},
      {"\\.pdf$", "https://example.com/a.pdf#page=2", false},
      {"(?i)EXAMPLE", "https://example.com/", true},
      // Links are bytes: one that is no UTF-8 is matched all the same.
      {"caf.\\.htm", "https://example.com/caf\xe9.htm", true},
  };
  for (const auto& c : cases) {
    const Result<LinkPattern> pattern = LinkPattern::Parse(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern;
    EXPECT_EQ(pattern->Matches(c.link), c.matches) << c.pattern << " on " << c.link;
  }
}

// A backtracking engine takes time exponential in the link's length on
// these; the patterns a linear-time engine cannot run are refused up front.
TEST(LinkPattern, TakesLinearTimeAndRefusesWhatItCannotRun) {
  const std::string link = "https://example.com/" + std::string(100'000, 'a') + "!";
  for (const char* pattern : {"^(a|aa)+$", "(a*)*b", ".*.*.*\\.pdf$"}) {
    const Result<LinkPattern> parsed = LinkPattern::Parse(pattern);
    ASSERT_TRUE(parsed.ok()) << pattern;
    EXPECT_FALSE(parsed->Matches(link)) << pattern;
  }
  EXPECT_TRUE(FailedWith(LinkPattern::Parse("("), "not a valid regular expression: ("));
  EXPECT_TRUE(FailedWith(LinkPattern::Parse("(?=x)"), "(?=x)"));
  EXPECT_TRUE(FailedWith(LinkPattern::Parse("(a)\\1"), "(a)\\1"));
}

}  // namespace
}  // namespace quorvel
