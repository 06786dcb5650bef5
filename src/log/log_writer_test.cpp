#include "log/log_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "faulty_file_ops.h"
#include "foundation/file_ops.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::TempFolder;

/// A body of `lines` numbered lines, drained as a run drains it.
std::string AppendLines(LogBody& body, LogWriter& writer, int lines) {
  std::string whole;
  for (int n = 1; n <= lines; ++n) {
    const std::string line = "<p>line " + std::to_string(n) + " of the page</p>";
    body.AppendLine(n, line);
    whole += LineNumberPrefix(n) + line + "\r\n";
    writer.Drain(body);
  }
  return whole;
}

std::size_t Entries(const TempFolder& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder.path()), {}));
}

// Small logs are written in one go, large ones as they grow; either way the
// file ends up the same, replacing an older log (even a read-only one).
TEST(LogWriter, PlainTextLogIsTheBodyAndALineEnd) {
  for (const int lines : {0, 3, 20000}) {
    TempFolder folder;
    const std::string log = folder.Write("log.txt", "an older and much longer log\r\n");
    chmod(log.c_str(), 0444);
    LogBody body(LogForm::kPlainText);
    LogWriter writer(log, LogForm::kPlainText);
    body.Append("header\r\n");
    const std::string expected = "header\r\n" + AppendLines(body, writer, lines) + "\r\n";
    const Status written = writer.FinishPlainText(body);
    ASSERT_TRUE(written) << written.error().Message();
    EXPECT_EQ(folder.Read("log.txt"), expected) << lines;
    EXPECT_EQ(Entries(folder), 1u);
  }
}

// The HTML body waits outside memory until the template is filled around it;
// a placeholder repeated on several lines gets the body each time.
TEST(LogWriter, HtmlLogFillsTheTemplateAroundTheBody) {
  const std::string report_template =
      "<h1>#%Page%# #%Errs%#</h1>\r\n<div>#%LogCore%#</div>\r\n#%LogCore%##%Rate%#/5";
  for (const int lines : {2, 20000}) {
    TempFolder folder;
    LogBody body(LogForm::kPlainText);
    LogWriter writer(folder / "log.html", LogForm::kHtml);
    const std::string whole = AppendLines(body, writer, lines);
    const Status written =
        writer.FinishHtml(body, report_template, ReportFields("a<b.htm", "10", 1, 2, {}, 3));
    ASSERT_TRUE(written) << written.error().Message();
    EXPECT_EQ(
        folder.Read("log.html"),
        FillTemplateText(report_template, ReportFields("a<b.htm", "10", 1, 2, whole, 3)) + "\r\n")
        << lines;
  }
}

// A log that cannot be written whole leaves the old log, or none, never a
// truncated one, and no temporary file. Logs are not synced: a later run
// makes them again.
TEST(LogWriter, AFailedWriteLeavesTheOldLogOrNone) {
  using Op = testing::FaultyFileOps::Op;
  for (const Op op : {Op::kMakeTemp, Op::kWrite, Op::kClose, Op::kRename}) {
    for (const int lines : {3, 20000}) {
      for (const bool had_log : {false, true}) {
        TempFolder folder;
        if (had_log) folder.Write("log.txt", "last run");
        testing::FaultyFileOps ops(op, ENOSPC);
        const ScopedFileOps use(ops);
        LogBody body(LogForm::kPlainText);
        LogWriter writer(folder / "log.txt", LogForm::kPlainText);
        AppendLines(body, writer, lines);
        const Status written = writer.FinishPlainText(body);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().why, "No space left on device");
        EXPECT_EQ(folder.Read("log.txt"), had_log ? "last run" : "<missing>");
        EXPECT_EQ(Entries(folder), had_log ? 1u : 0u);
      }
    }
  }
  TempFolder folder;
  LogBody body(LogForm::kPlainText);
  LogWriter writer(folder / "no/such/folder/log.txt", LogForm::kPlainText);
  const Status written = writer.FinishPlainText(body);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().what.find("no/such/folder"), std::string::npos);
}

// A log is written where the file system allows to a file with no name
// until it is whole, so a run killed while it writes leaves the old log and
// nothing else.
TEST(LogWriter, ALogBeingWrittenHasNoName) {
  using Op = testing::FaultyFileOps::Op;
  TempFolder folder;
  folder.Write("log.txt", "last run");
  testing::FaultyFileOps ops;
  std::vector<std::size_t> entries;
  ops.before = [&](Op op) {
    if (op == Op::kWrite) entries.push_back(Entries(folder));
  };
  const ScopedFileOps use(ops);
  LogBody body(LogForm::kPlainText);
  LogWriter writer(folder / "log.txt", LogForm::kPlainText);
  AppendLines(body, writer, 20000);
  ASSERT_TRUE(writer.FinishPlainText(body));
  EXPECT_GT(entries.size(), 1u);
  EXPECT_EQ(entries, std::vector<std::size_t>(entries.size(), 1u));
  EXPECT_EQ(Entries(folder), 1u);
  EXPECT_NE(folder.Read("log.txt"), "last run");
}

// A log given up on (it would overwrite the page) leaves nothing behind.
TEST(LogWriter, AbandonedLogLeavesTheOldOne) {
  TempFolder folder;
  folder.Write("log.txt", "last run");
  {
    LogBody body(LogForm::kPlainText);
    LogWriter writer(folder / "log.txt", LogForm::kPlainText);
    AppendLines(body, writer, 20000);
    writer.Abandon();
  }
  EXPECT_EQ(folder.Read("log.txt"), "last run");
  EXPECT_EQ(Entries(folder), 1u);
}

}  // namespace
}  // namespace quorvel
