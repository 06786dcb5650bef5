/*
 * Drives RunPages over a small generated site and records what it reports. RecordedPage keeps each
 * page's links as rows, and RecordingEvents keeps the order of page ends, notices, progress and
 * whether the run was finished or abandoned; it can also cancel the run after a set number of
 * pages. The tests check that pages end in page order with their own rows whatever the number of
 * jobs. They also cover where one page logs, how failures rank in the verdict, what a cancelled
 * run does, and that Cancellation's callbacks run once.
 */
#include "run/page_run.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fakes.h"
#include "temp_folder.h"

namespace quorvel::run {
namespace {

using testing::TempFolder;

/// A page's rows as the run showed them.
class RecordedPage final : public PageEvents {
 public:
  // Returns the new row's index so that UpdateRow can later replace that same row; at() throws on
  // an index that was never handed out.
  std::size_t AddRow(const LinkObject& object) override {
    links.push_back(object.link);
    return links.size() - 1;
  }
  void UpdateRow(std::size_t index, const LinkObject& object) override {
    links.at(index) = object.link;
  }
  // Done checks this flag, which proves Checked runs before PageDone for every page.
  void Checked(const PageResult& /*result*/) override { checked = true; }

  std::vector<std::string> links;
  bool checked = false;
};

/// Everything a run told, in the order it came; `cancel_after` pages done,
/// it cancels the run.
class RecordingEvents final : public TypedRunEvents<RecordedPage> {
 public:
  void Started(const SiteLogs& started) override { logs = started; }
  std::unique_ptr<RecordedPage> Start(const SitePage& /*page*/) override {
    // Start is called on the checking threads, several at once, so the shared counter needs the
    // lock; Done needs none because pages end one at a time.
    const std::lock_guard lock(mutex);
    ++pages_started;
    return std::make_unique<RecordedPage>();
  }
  void Done(const PageResult& result, RecordedPage& page) override {
    EXPECT_TRUE(page.checked) << result.page.name;
    done.push_back(result.page.name);
    rows.push_back(page.links);
    // Cancelling from inside Done lands between pages; with cancel_after 2 the run is cancelled
    // right after the second page ends.
    if (cancel != nullptr && done.size() == cancel_after) cancel->Cancel();
  }
  void Notice(const RunNotice& notice) override { notices.push_back(notice); }
  void Progress(std::int64_t pages_done) override { progress.push_back(pages_done); }
  Status Finish(const SiteTotals& totals) override {
    finished_pages = totals.pages;
    return {};
  }
  void Abandon() override { abandoned = true; }

  std::mutex mutex;
  int pages_started = 0;
  SiteLogs logs;
  std::vector<std::string> done;
  std::vector<std::vector<std::string>> rows;
  std::vector<RunNotice> notices;
  std::vector<std::int64_t> progress;
  // -1 shows that Finish was never called, which the cancellation tests rely on.
  std::int64_t finished_pages = -1;
  bool abandoned = false;
  Cancellation* cancel = nullptr;
  std::size_t cancel_after = 0;
};

class RunPagesTest : public ::testing::Test {
 protected:
  /// Pages p00..p{count-1}: each links to its own document, present for
  /// even pages, and to the next page.
  std::vector<SitePage> MakeSite(int count) {
    std::vector<SitePage> pages;
    for (int i = 0; i < count; ++i) {
      // Zero-padded to two digits, so page 3 becomes "p03.htm" and page 9's next page becomes
      // "p10".
      const std::string name = "p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".htm";
      const std::string next = "p" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
      // The next page of the last page is never written, so its second link fails as well.
      site_.Write(name,
                  "<a href=\"doc" + std::to_string(i) + ".htm\">\n<a href=\"" + next + ".htm\">\n");
      // Only even pages get their document, so doc1, doc3 and so on are missing.
      if (i % 2 == 0) site_.Write("doc" + std::to_string(i) + ".htm", "x");
      pages.push_back({site_ / name, name});
    }
    return pages;
  }

  RunOptions Options() const {
    RunOptions options;
    options.site_root = site_.path();
    options.log_folder = logs_.path();
    // Only a one-page run logs here; a site run must leave this file absent.
    options.log_file = logs_ / "log.txt";
    return options;
  }

  TempFolder site_, logs_;
  testing::RecordingShell shell_;
};

TEST_F(RunPagesTest, PagesEndInPageOrderWithTheirOwnRowsWhateverTheJobs) {
  const std::vector<SitePage> pages = MakeSite(9);
  // One job and three jobs must give the same order, rows, progress and totals.
  for (const int jobs : {1, 3}) {
    ListedPages source(pages);
    RecordingEvents events;
    RunServices services;
    services.shell = &shell_;
    const RunResult result = RunPages(source, Options(), services, {jobs, false, nullptr}, events);
    ASSERT_EQ(events.done.size(), pages.size()) << jobs;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(events.done[i], pages[i].name);
      const std::string next =
          i + 1 < 10 ? "p0" + std::to_string(i + 1) : "p" + std::to_string(i + 1);
      EXPECT_EQ(events.rows[i],
                (std::vector<std::string>{"doc" + std::to_string(i) + ".htm", next + ".htm"}))
          << jobs << ' ' << i;
      // Progress is told after each page, so it reads 1, 2, ..., 9.
      EXPECT_EQ(events.progress[i], static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(events.pages_started, 9);
    EXPECT_EQ(events.finished_pages, 9);
    // Odd pages miss their document, and the last one its next page.
    EXPECT_EQ(result.totals.findings.failures(), 5);
    EXPECT_EQ(VerdictOf(result), Verdict::kErrorsFound);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(events.logs.folder, logs_ / "quorvel-site");
    EXPECT_EQ(events.logs.index, logs_ / "quorvel-site/index.txt");
    EXPECT_EQ(result.totals.index, events.logs.index);
    // The fake folder reads an absent file as "<missing>"; the page log exists under quorvel-site
    // while the options' log file does not.
    EXPECT_NE(logs_.Read("quorvel-site/p03.htm.log.txt"), "<missing>");
    EXPECT_EQ(logs_.Read("log.txt"), "<missing>");
  }
}

TEST_F(RunPagesTest, OnePageLogsWhereTheOptionsSayAndWritesNoIndex) {
  const std::vector<SitePage> pages = MakeSite(1);
  ListedPages source(pages);
  RecordingEvents events;
  RunServices services;
  // Four jobs asked, but single_page sends the log to log.txt and writes no index.
  const RunResult result = RunPages(source, Options(), services, {4, true, nullptr}, events);
  EXPECT_EQ(events.done, std::vector<std::string>{"p00.htm"});
  EXPECT_TRUE(events.logs.folder.empty() && events.logs.index.empty());
  EXPECT_TRUE(result.totals.index.empty());
  EXPECT_NE(logs_.Read("log.txt"), "<missing>");
  // p00's document exists, but its link to p01 does not.
  EXPECT_EQ(VerdictOf(result), Verdict::kErrorsFound);
}

TEST_F(RunPagesTest, FailuresDecideTheVerdictWorstFirst) {
  std::vector<SitePage> pages = MakeSite(2);
  // These files are never written, so both pages count as unreadable.
  pages.push_back({site_ / "gone.htm", "gone.htm"});
  pages.push_back({site_ / "gone2.htm", "gone2.htm"});
  ListedPages source(pages);
  RecordingEvents events;
  RunServices services;
  const RunResult result = RunPages(source, Options(), services, {2, false, nullptr}, events);
  EXPECT_EQ(result.unreadable_pages, 2);
  EXPECT_EQ(VerdictOf(result), Verdict::kPageUnreadable);
  // Every page's notices, each text once (no report template here), in
  // page order.
  ASSERT_EQ(events.notices.size(), 3u);
  // The missing template is told once for the whole run, then each unreadable page is told in page
  // order.
  EXPECT_EQ(events.notices[0].kind, RunNotice::Kind::kReportTemplateMissing);
  EXPECT_EQ(events.notices[1].kind, RunNotice::Kind::kPageUnreadable);
  EXPECT_NE(events.notices[1].text.find("gone.htm"), std::string::npos);
  EXPECT_NE(events.notices[2].text.find("gone2.htm"), std::string::npos);

  // Adding a log error to the same result moves the verdict from unreadable to write failed, since
  // a failed write ranks worst.
  RunResult failed_write = result;
  failed_write.log_errors.push_back("index: cannot write");
  EXPECT_EQ(VerdictOf(failed_write), Verdict::kWriteFailed);
  // An empty result has no errors, unreadable pages or log errors, so it is clean.
  EXPECT_EQ(VerdictOf(RunResult{}), Verdict::kClean);
}

TEST_F(RunPagesTest, ACancelledRunStartsNoPageAfterwards) {
  const std::vector<SitePage> pages = MakeSite(12);
  for (const int jobs : {1, 2}) {
    ListedPages source(pages);
    Cancellation cancel;
    RecordingEvents events;
    events.cancel = &cancel;
    events.cancel_after = 2;
    RunServices services;
    const RunResult result = RunPages(source, Options(), services, {jobs, false, &cancel}, events);
    EXPECT_TRUE(result.cancelled);
    // Pages already in flight end; in order, with their rows.
    EXPECT_LT(events.done.size(), pages.size()) << jobs;
    // With one job exactly the two pages done before the cancel end; with more jobs, pages already
    // in flight may also end, so only an upper bound holds.
    if (jobs == 1) {
      EXPECT_EQ(events.done.size(), 2u);
    }
    // Every page that was started also ended, so no page was started after the cancel.
    EXPECT_EQ(events.pages_started, static_cast<int>(events.done.size()));
    EXPECT_EQ(result.totals.pages, static_cast<std::int64_t>(events.done.size()));
    // What only a whole run completes is not finished.
    EXPECT_TRUE(events.abandoned);
    EXPECT_EQ(events.finished_pages, -1);
  }
  // Cancelled during its last page, a run is still incomplete.
  ListedPages one({pages.front()});
  Cancellation cancel;
  RecordingEvents events;
  events.cancel = &cancel;
  events.cancel_after = 1;
  RunServices services;
  EXPECT_TRUE(RunPages(one, Options(), services, {1, false, &cancel}, events).cancelled);
  EXPECT_TRUE(events.abandoned);
}

// The first callback runs on the first Cancel only; one added after cancelling runs at once, so
// stopped goes 1 then 11.
TEST(CancellationTest, StopsRunOnceAndAtOnceWhenAlreadyCancelled) {
  Cancellation cancel;
  int stopped = 0;
  cancel.OnCancel([&] { ++stopped; });
  EXPECT_FALSE(cancel.cancelled());
  cancel.Cancel();
  cancel.Cancel();
  EXPECT_TRUE(cancel.cancelled());
  EXPECT_EQ(stopped, 1);
  cancel.OnCancel([&] { stopped += 10; });
  EXPECT_EQ(stopped, 11);
}

}  // namespace
}  // namespace quorvel::run
