/*
 * Checks that TerminalEvents feeds the status counts and that quiet mode keeps only the errors
 * among the notices.
 */
#include "cli/terminal_events.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvel::cli {
namespace {

TEST(TerminalEventsTest, CountsWhatTheRunDidForTheStatusLine) {
  RunCounts counts;
  std::ostringstream stream;
  ErrorStream err(stream, false);
  TerminalEvents events(counts, err, false);
  // Before anything is found, the total reads 0 with "+" and there is no web-link part.
  EXPECT_EQ(ProgressText(counts), "0 of 0+ pages, 0 links, 0 problems");

  counts.pages_found = 2;
  const std::unique_ptr<run::PageEvents> page = events.StartPage({"/s/a.htm", "a.htm"});
  // Row indexes count from 0 on each page, and each row adds one link.
  EXPECT_EQ(page->AddRow({}), 0u);
  EXPECT_EQ(page->AddRow({}), 1u);
  page->AddFinding({});
  // A page's web links are queued as a whole and answered one by one; those
  // never answered (a cancelled run) are done with all the same.
  page->SetWebLinksPending(3);
  // Dropping from 3 to 2 pending counts one answer; the later drop to 0 adds the other two.
  page->SetWebLinksPending(2);
  EXPECT_EQ(counts.web_queued, 3);
  EXPECT_EQ(counts.web_answered, 1);
  page->SetWebLinksPending(0);
  events.Progress(1);
  // A single finding takes the singular "problem".
  EXPECT_EQ(ProgressText(counts), "1 of 2+ pages, 2 links, 1 problem, web links 3 of 3");

  counts.all_found = true;
  counts.links = 12345;
  // Once all pages are found the "+" goes, and 12345 links are grouped as "12,345".
  EXPECT_EQ(ProgressText(counts), "1 of 2 pages, 12,345 links, 1 problem, web links 3 of 3");
}

TEST(TerminalEventsTest, QuietKeepsTheErrorsOnly) {
  const RunNotice notices[] = {
      {RunNotice::Kind::kPageUnreadable, "cannot read /s/a.htm: Permission denied"},
      {RunNotice::Kind::kLogNotWritten, "The log was not written: disk full"},
      {RunNotice::Kind::kBannerNotCopied, "The banner was not copied: disk full"},
      {RunNotice::Kind::kViewerNotStarted, "The log was not shown: cannot start v"},
      {RunNotice::Kind::kReportTemplateMissing, "The template\r\nis missing."},
  };
  // The same notices are sent with quiet off and then on, each time to fresh counts and a fresh
  // stream.
  for (const bool quiet : {false, true}) {
    RunCounts counts;
    std::ostringstream stream;
    ErrorStream err(stream, false);
    TerminalEvents events(counts, err, quiet);
    for (const RunNotice& notice : notices) events.Notice(notice);
    // A log not written is told once the run is over.
    const std::string errors = "quorvel-check: cannot read /s/a.htm: Permission denied\n";
    // Warnings come lowercased after the prefix, and the template notice's CRLF becomes one blank;
    // the unreadable-page error stays when quiet.
    EXPECT_EQ(stream.str(), quiet ? errors
                                  : errors +
                                        "quorvel-check: warning: the banner was not copied: disk "
                                        "full\nquorvel-check: warning: the log was not shown: "
                                        "cannot start v\nThe template is missing.\n");
  }
}

}  // namespace
}  // namespace quorvel::cli
