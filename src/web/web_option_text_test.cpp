/*
 * Unit tests for the option text parsers: each runs tables of good and bad inputs and streams the
 * input into the failure message, so a failing case names itself.
 */
#include "web/web_option_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::web {
namespace {

TEST(WebOptionTextTest, AcceptedStatusesReadListsAndRanges) {
  EXPECT_TRUE(AcceptedStatuses().Accepts(204));
  EXPECT_FALSE(AcceptedStatuses().Accepts(301));
  EXPECT_EQ(AcceptedStatuses().Text(), "200-299");

  // Blanks around items and the one-status range 429-429 test both trimming and the compact form
  // that Text writes back.
  const auto accepted = AcceptedStatuses::Parse("200-299, 403 ,429-429");
  // ASSERT ends the test here because the lines below dereference the result.
  ASSERT_TRUE(accepted.ok()) << accepted.error().Message();
  EXPECT_EQ(accepted->Text(), "200-299,403,429");
  struct Case {
    int status;
    bool accepted;
  };
  // The pairs 199/200 and 299/300 check that both ends of a range are inclusive.
  for (const Case c : {Case{199, false}, Case{200, true}, Case{299, true}, Case{300, false},
                       Case{403, true}, Case{404, false}, Case{429, true}}) {
    EXPECT_EQ(accepted->Accepts(c.status), c.accepted) << c.status;
  }

  // The entries cover an empty list, trailing and doubled commas, open and reversed ranges,
  // numbers out of range, non-digits, and a long digit run that must be refused before it
  // overflows.
  for (const std::string bad : {"", "abc", "200-", "-299", "299-200", "99", "600", "200,,300",
                                "200,", "2x0", "1e3", "200 300", "0200000000000000000000"}) {
    const auto refused = AcceptedStatuses::Parse(bad);
    EXPECT_FALSE(refused.ok()) << '"' << bad << '"';
    if (!refused.ok()) {
      // The refusal must quote the rejected text in its message.
      EXPECT_NE(refused.error().what.find(bad), std::string::npos);
    }
  }
}

TEST(WebOptionTextTest, AgesTakeAUnit) {
  struct Case {
    std::string text;
    long long seconds;
  };
  for (const Case& c : std::vector<Case>{{"1d", 86'400},
                                         {"90", 90},
                                         {"90s", 90},
                                         {"15m", 900},
                                         {"12h", 43'200},
                                         {"2w", 1'209'600},
                                         {"0", 0}}) {
    const auto age = ParseAge(c.text);
    ASSERT_TRUE(age.ok()) << c.text;
    EXPECT_EQ(age->count(), c.seconds) << c.text;
  }
  // "1y" fails because an unknown suffix stays among the digits; the long run must pass the age
  // bound without overflowing.
  for (const std::string bad : {"", "d", "1.5d", "-1d", "1 d", "1y", "99999999999999999999d"}) {
    EXPECT_FALSE(ParseAge(bad).ok()) << '"' << bad << '"';
  }
}

TEST(WebOptionTextTest, AHeaderIsOneNameAndOneValue) {
  for (const std::string good : {"X-Token: abc", "Accept-Language:de", "X-Empty:", "A: b\tc"}) {
    EXPECT_TRUE(CheckHeaderLine(good).ok()) << good;
  }
  // A line break would let a value start a header or a request of its own.
  for (const std::string& bad :
       std::vector<std::string>{"", "no colon", ": value", "Bad Name: x", "X-A: b\r\nX-B: c",
                                "X-A: b\nGET / HTTP/1.1", std::string("X-A: \0", 6)}) {
    EXPECT_FALSE(CheckHeaderLine(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace quorvel::web
