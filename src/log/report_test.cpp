/*
 * Checks the report helpers. The header and footer share a star line as wide as the header line.
 * ReportFields fills a template in order, escaping the page name and leaving the body's text
 * alone. CopyBanner copies only a banner that exists, replacing any older copy.
 */
#include "log/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "faulty_file_ops.h"
#include "foundation/file_ops.h"
#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::FailedWith;
using ::quorvel::testing::Succeeded;
using ::quorvel::testing::TempFolder;

TEST(PlainReport, HeaderAndFooterShareTheStarLine) {
  // 52 is 9 for "index.htm", plus 3 for "900", plus the 40 fixed characters.
  const std::string stars(52, '*');
  EXPECT_EQ(StarLine("index.htm", "900"), stars);
  EXPECT_EQ(
      ReportHeader("index.htm", "900"),
      "\r\nTavrolin Quorvel 98\r\nOptimizing page: \"index.htm\" Page lenght: 900 bytes.\r\n" +
          stars + "\r\n\r\n");
  EXPECT_EQ(
      ReportFooter("index.htm", "900", 3, 12, 1),
      "\r\n\r\n" + stars + "\r\nNumber of warnings: 3\r\nNumber of errors: 12\r\nRating: 1/5");

  // The star line is exactly as long as the line it underlines.
  const std::string header = ReportHeader("a b.html", "1234567");
  // Searching from position 2 skips the leading CR LF, so first_end ends the name line and
  // second_end ends the "Optimizing page" line. Their gap minus the 2-byte line end is that line's
  // length: 8 + 7 + 40 = 55 here.
  const auto first_end = header.find("\r\n", 2);
  const auto second_end = header.find("\r\n", first_end + 2);
  EXPECT_EQ(second_end - first_end - 2, StarLine("a b.html", "1234567").size());
}

TEST(ReportFields, FillTheReportTemplateInOrder) {
  TempFolder folder;
  const std::string path =
      folder.Write("Log.voz", "#%Page%# #%PageLenght%#\n#%Warns%#/#%Errs%#\n#%LogCore%#\n");
  // A body quoting a placeholder keeps it as the page wrote it.
  const auto fields = ReportFields("a.htm", "77", 2, 1, "#%Rate%# #%Page%#", 4);
  // The template's LF line ends come out as CR LF. Placeholder text inside the LogCore value is
  // copied through, not filled again.
  EXPECT_EQ(FillTemplate(path, fields), "a.htm 77\r\n2/1\r\n#%Rate%# #%Page%#\r\n");
  // The page's name is text in the log, never markup.
  const auto hostile = ReportFields("x<img src=x onerror=alert(1)>&\".htm", "1", 0, 0, "", 5);
  // Each of <, >, & and " in the page name becomes its entity, so the name shows as text.
  EXPECT_EQ(hostile.front().value, "x&lt;img src=x onerror=alert(1)&gt;&amp;&quot;.htm");
}

TEST(CopyBanner, CopiesOnlyAnExistingBanner) {
  TempFolder folder;
  folder.Write("logs/keep.txt", "");
  // With no banner in Data, the call succeeds and nothing appears in logs.
  EXPECT_TRUE(Succeeded(CopyBanner(folder / "Data", folder / "logs")));
  EXPECT_EQ(folder.Read("logs/quorvel98.gif"), "<missing>");

  folder.Write("Data/quorvel98.gif", "GIF89a new");
  folder.Write("logs/quorvel98.gif", "GIF89a old and longer");
  // A trailing slash on the log folder is accepted, and the shorter new banner fully replaces the
  // longer old one.
  EXPECT_TRUE(Succeeded(CopyBanner(folder / "Data", folder / "logs/")));
  EXPECT_EQ(folder.Read("logs/quorvel98.gif"), "GIF89a new");

  TempFolder other;
  other.Write("Data/Quorvel98.GIF", "GIF89a upper");
  other.Write("logs/.keep", "");
  // The banner is found even though the folder and file are named in another letter case. The copy
  // still takes the name kBannerName.
  EXPECT_TRUE(Succeeded(CopyBanner(other / "data", other / "logs")));
  EXPECT_EQ(other.Read("logs/quorvel98.gif"), "GIF89a upper");
}

}  // namespace
}  // namespace quorvel
