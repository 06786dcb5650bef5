#include "reports/page_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "reports/report_formats.h"
#include "reports/row_spool.h"

namespace quorvel::reports {
namespace {

/// Writes each row it is handed as "link:kind[finding,...]" into its body.
class RecordingPart final : public PagePart {
 public:
  void AddRow(const LinkObject& row, std::span<const Finding> findings) override {
    body_ += row.link + ':' + std::to_string(static_cast<int>(row.kind)) + '[';
    for (const Finding& finding : findings) body_ += finding.message + ',';
    body_ += "] ";
  }
  void AddFinding(const Finding& finding) override { every_finding_ += finding.message + ' '; }
  PageText Finish(const RunSummary& summary) override {
    return {summary.page, {}, std::move(body_), every_finding_};
  }

 private:
  std::string every_finding_;
};

LinkObject Row(const std::string& link, ObjectKind kind) {
  LinkObject row;
  row.link = link;
  row.kind = kind;
  return row;
}

Finding About(std::optional<std::size_t> row, const std::string& message) {
  Finding finding;
  finding.row = row;
  finding.message = message;
  return finding;
}

/// What a page's run does: a repair changes its row before the next row, a
/// web answer changes an earlier row at the end, findings follow their rows.
void Drive(ResultsView& report) {
  const std::size_t web = report.AddRow(Row("http://w", ObjectKind::kWebLink));
  const std::size_t broken = report.AddRow(Row("a.htm", ObjectKind::kBrokenLink));
  report.AddFinding(About(broken, "missing"));
  report.UpdateRow(broken, Row("a.htm", ObjectKind::kRepairedLink));
  report.IncrementProcessedObjects();
  const std::size_t image = report.AddRow(Row("b.gif", ObjectKind::kMissingSrc));
  report.AddFinding(About(image, "absent"));
  report.AddFinding(About(image, "big"));
  report.UpdateRow(web, Row("http://w", ObjectKind::kBrokenWebLink));
  report.AddFinding(About(std::nullopt, "layout"));
}

PageText RunPage(bool keep_rows) {
  PageReport report(std::make_unique<RecordingPart>(), keep_rows);
  Drive(report);
  RunSummary summary;
  summary.page = "index.htm";
  return report.Finish(summary);
}

std::string Whole(const PageText& text) {
  std::ostringstream out;
  out << text.head;
  if (text.spooled) text.spooled(out);
  out << text.body << text.tail;
  return out.str();
}

TEST(PageReportTest, HandsOnEachRowAsItLastStoodWithItsFindings) {
  const PageText streamed = RunPage(false);
  // The web row was handed on before its answer came: only a run that
  // keeps its rows shows the answer.
  EXPECT_EQ(streamed.body, "http://w:6[] a.htm:5[missing,] b.gif:8[absent,big,] ");
  const PageText kept = RunPage(true);
  EXPECT_EQ(kept.body, "http://w:10[] a.htm:5[missing,] b.gif:8[absent,big,] ");
  for (const PageText& text : {streamed, kept}) {
    EXPECT_EQ(text.head, "index.htm");
    EXPECT_EQ(text.tail, "missing absent big layout ");
  }
}

// A large page's rows wait in a file instead of memory; the text is the same.
TEST(RowSpoolTest, ASpooledPageReadsAsAKeptOne) {
  RunSummary summary;
  summary.page = "/site/index.htm";
  for (const OutputFormat format : {OutputFormat::kJson, OutputFormat::kTsv}) {
    const run::SitePage page{summary.page, "index.htm"};
    ReportOptions options;
    options.format = format;
    options.single_page = true;
    PageReport kept(MakePagePart(options, page), false);
    RowSpool spooled(MakePagePart(options, page));
    Drive(kept);
    Drive(spooled);
    const std::string expected = Whole(kept.Finish(summary));
    EXPECT_NE(expected.find("a.htm"), std::string::npos);
    EXPECT_EQ(Whole(spooled.Finish(summary)), expected);
    EXPECT_TRUE(spooled.written().ok());
  }
}

}  // namespace
}  // namespace quorvel::reports
