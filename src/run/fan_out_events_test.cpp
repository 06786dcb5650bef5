/*
 * Runs two real pages through RunPages with two fan-out targets and checks that both saw the same
 * pages, rows and findings. It also checks that both were finished and that the second target's
 * Finish error reaches the run result. RowsPage records each row as "link:kind", and Target
 * gathers what each page held when it was done.
 */
#include "run/fan_out_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/page_run.h"
#include "temp_folder.h"

namespace quorvel::run {
namespace {

/// The rows one target saw of a page, with each row as it last stood.
class RowsPage final : public PageEvents {
 public:
  std::size_t AddRow(const LinkObject& object) override {
    rows.push_back(object.link + ":" + std::to_string(static_cast<int>(object.kind)));
    // The index counts from 0 in the order rows are added, which is the numbering FanOutPage
    // passes back.
    return rows.size() - 1;
  }
  void UpdateRow(std::size_t index, const LinkObject& object) override {
    // `at` throws on an index that AddRow never returned, so a wrong index fails the test.
    rows.at(index) = object.link + ":" + std::to_string(static_cast<int>(object.kind));
  }
  void AddFinding(const Finding& finding) override { findings.push_back(finding.link); }

  std::vector<std::string> rows;
  std::vector<std::string> findings;
};

/// What one target was told.
class Target final : public TypedRunEvents<RowsPage> {
 public:
  // A fresh RowsPage per page keeps each page's rows apart.
  std::unique_ptr<RowsPage> Start(const SitePage& /*page*/) override {
    return std::make_unique<RowsPage>();
  }
  void Done(const PageResult& result, RowsPage& page) override {
    pages.push_back(result.page.name);
    rows.push_back(page.rows);
    findings.push_back(page.findings);
  }
  Status Finish(const SiteTotals& totals) override {
    finished = totals.pages;
    // Returning `failure` lets a test make one target's Finish fail.
    return failure;
  }

  std::vector<std::string> pages;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<std::string>> findings;
  // -1 shows that Finish was never called.
  std::int64_t finished = -1;
  Status failure;
};

class TwoPages final : public PageSource {
 public:
  explicit TwoPages(std::vector<SitePage> pages) : pages_(std::move(pages)) {}
  // Hands out the pages in order and then nullopt.
  std::optional<SitePage> Next() override {
    if (next_ == pages_.size()) return std::nullopt;
    return pages_[next_++];
  }

 private:
  std::vector<SitePage> pages_;
  std::size_t next_ = 0;
};

TEST(FanOutEventsTest, EveryTargetSeesTheWholeRunAndTheFirstErrorStands) {
  const testing::TempFolder site;
  const testing::TempFolder logs;
  site.Write("here.htm", "x");
  // a.htm links to two objects, so it gets two rows; b.htm links to a missing page.
  const std::vector<SitePage> pages = {
      {site.Write("a.htm", "<a href=\"here.htm\"><img src=\"gone.gif\">"), "a.htm"},
      {site.Write("b.htm", "<a href=\"gone.htm\">"), "b.htm"},
  };
  RunOptions options;
  options.site_root = site.path();
  options.log_folder = logs.path();
  Target first;
  Target second;
  // Only the second target fails, so the run's one log error must be its message.
  second.failure = Error{"the second failed", {}};
  FanOutEvents events({&first, &second});
  TwoPages source(pages);
  const RunResult result = RunPages(source, options, RunServices{}, {2, false, nullptr}, events);

  EXPECT_EQ(first.pages, (std::vector<std::string>{"a.htm", "b.htm"}));
  EXPECT_EQ(first.rows.size(), 2u);
  EXPECT_EQ(first.rows.at(0).size(), 2u);
  // Index 1 is b.htm, whose only finding is the missing gone.htm.
  EXPECT_EQ(first.findings.at(1), std::vector<std::string>{"gone.htm"});
  EXPECT_EQ(second.pages, first.pages);
  // Equal rows show that both targets saw the same row numbers and the same final values.
  EXPECT_EQ(second.rows, first.rows);
  EXPECT_EQ(second.findings, first.findings);
  EXPECT_EQ(first.finished, 2);
  EXPECT_EQ(second.finished, 2);
  ASSERT_EQ(result.log_errors.size(), 1u);
  EXPECT_EQ(result.log_errors.front(), "the second failed");
}

}  // namespace
}  // namespace quorvel::run
