/*
 * Checks the texts a WebAnswer is shown with: WebLogText gives the log line and WebStatusText the
 * row's status for each verdict and error kind, and AskingProgressText groups large counts by
 * thousands.
 */
#include "web/web_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::web {
namespace {

WebAnswer Make(WebVerdict verdict, int status, WebError error, std::string reason) {
  WebAnswer answer;
  answer.verdict = verdict;
  answer.http_status = status;
  answer.error = error;
  answer.reason = std::move(reason);
  return answer;
}

TEST(WebAnswerTest, TextsForRowsAndLog) {
  struct Case {
    WebAnswer answer;
    std::string log;
    std::string status;
  };
  // Working and not-asked links give no log line and the plain status "Web link"; broken ones name
  // the HTTP status or the kind of error.
  const Case cases[] = {
      {Make(WebVerdict::kBroken, 404, WebError::kNone, "Not Found"),
       "Web link not reachable: 404 Not Found.", "Broken web link (404)"},
      // A server may send no reason phrase (HTTP/2 never does).
      {Make(WebVerdict::kBroken, 599, WebError::kNone, ""), "Web link not reachable: 599.",
       "Broken web link (599)"},
      {Make(WebVerdict::kBroken, 0, WebError::kTimeout, "timed out after 20 s"),
       "Web link not reachable: timed out after 20 s.", "Broken web link (timeout)"},
      {Make(WebVerdict::kBroken, 0, WebError::kDns, "host name not found"),
       "Web link not reachable: host name not found.", "Broken web link (DNS)"},
      {Make(WebVerdict::kBroken, 0, WebError::kRefused, "connection refused"),
       "Web link not reachable: connection refused.", "Broken web link (connection refused)"},
      {Make(WebVerdict::kOk, 200, WebError::kNone, "OK"), "", "Web link"},
      {Make(WebVerdict::kNotAsked, 0, WebError::kNone, "excluded"), "", "Web link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // Both texts are checked against the same answer in every case.
    EXPECT_EQ(WebLogText(c.answer), c.log);
    EXPECT_EQ(WebStatusText(c.answer), c.status);
  }
}

TEST(WebAnswerTest, ProgressCountsWithThousands) {
  EXPECT_EQ(AskingProgressText(0, 7), "Asking web links: 0 of 7");
  // Counts are grouped in threes from the right, so 2000 becomes "2,000", while 120 and 999 stay
  // ungrouped.
  EXPECT_EQ(AskingProgressText(120, 2000), "Asking web links: 120 of 2,000");
  EXPECT_EQ(AskingProgressText(999, 1234567), "Asking web links: 999 of 1,234,567");
}

}  // namespace
}  // namespace quorvel::web
