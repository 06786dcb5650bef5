/*
 * Tests the page rewriting functions on real files, using a site folder for pages and an app
 * folder used as staging. FilesIn lists a folder's names in sorted order, so each test can assert
 * that no temporary file was left behind. The cases cover line ends being kept per line, files
 * with a temporary-looking name being left untouched, the page's mode bits surviving a rewrite,
 * and a failed rewrite leaving the page as it was.
 */
#include "optimizer/page_rewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "optimizer/local_use_rewriter.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

class PageRewriterTest : public ::testing::Test {
 protected:
  // Sorted so that comparisons do not depend on the order of directory iteration.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder site_;
  TempFolder app_;
};

TEST_F(PageRewriterTest, EraseEmptyLinesKeepsEachLineEnd) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Each case is written to index.htm afresh and compared after the call. For example, "a\r\n\nb\n
  // \r\n" keeps "a\r\n", drops the lone "\n", and keeps "b\n" and "  \r\n".
  const Case cases[] = {
      {"a\r\n\r\nb\r\n", "a\r\nb\r\n"},
      {"a\n\nb\n", "a\nb\n"},
      {"a\r\n\nb\n  \r\n", "a\r\nb\n  \r\n"},  // blanks are not empty
      {"a\nb", "a\nb\n"},                      // the last line gains the page's line end
      {"only", "only\r\n"},                    // no line end anywhere: CR LF
      {"a\rb\r\n\r\n", "a\rb\r\n"},            // a lone CR stays inside its line
      {"\r\n\n\r\n", ""},
  };
  for (const Case& c : cases) {
    const std::string page = site_.Write("index.htm", c.before);
    EXPECT_TRUE(EraseEmptyLines(page, app_.path()));
    EXPECT_EQ(site_.Read("index.htm"), c.after) << c.before;
  }
  // After every case, only the page remains and the staging folder is empty.
  EXPECT_EQ(FilesIn(site_.path()), std::vector<std::string>{"index.htm"});
  EXPECT_TRUE(FilesIn(app_.path()).empty());
  EXPECT_FALSE(EraseEmptyLines(site_ / "missing.htm", app_.path()));
}

// Files named index.tmp in both folders hold different text. The site's copy must keep its bytes,
// the site folder must list just the two files, and the page's 0640 mode must survive the replace.
TEST_F(PageRewriterTest, ReplacePageNeverTouchesAFileOfTheTemporaryName) {
  const std::string page = site_.Write("index.htm", "old\r\n");
  site_.Write("index.tmp", "precious");
  app_.Write("index.tmp", "stale");
  ::chmod(page.c_str(), 0640);
  std::string err;
  ASSERT_TRUE(ReplacePage(page, "new\r\n", app_.path(), &err)) << err;
  EXPECT_EQ(site_.Read("index.htm"), "new\r\n");
  EXPECT_EQ(site_.Read("index.tmp"), "precious");
  EXPECT_EQ(FilesIn(site_.path()), (std::vector<std::string>{"index.htm", "index.tmp"}));
  struct stat after {};
  ::stat(page.c_str(), &after);
  EXPECT_EQ(after.st_mode & 0777, 0640u);

  // The page lies in the staging folder itself.
  const std::string local = app_.Write("a.b.htm", "x");
  ASSERT_TRUE(ReplacePage(local, "y", app_.path(), &err)) << err;
  EXPECT_EQ(app_.Read("a.b.htm"), "y");
  EXPECT_EQ(app_.Read("a.tmp"), "<missing>");
  EXPECT_EQ(app_.Read("index.tmp"), "stale");
}

TEST_F(PageRewriterTest, AFailedRewriteKeepsThePage) {
  // Nobody, root included, can create files beside this one.
  const std::string proc_page = "/proc/version";
  // The failed erase must leave the staging folder empty.
  EXPECT_FALSE(EraseEmptyLines(proc_page, app_.path()));
  EXPECT_TRUE(FilesIn(app_.path()).empty());

  // Root ignores the folder permissions set below, so the check would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string page = site_.Write("index.htm", "<a href=\"/a.htm\">\r\n");
  ::chmod(site_.path().c_str(), 0555);
  ::chmod(app_.path().c_str(), 0555);  // the staging folder is not writable either
  std::string err;
  // Both rewrites must fail with a reason, and the page must keep its exact bytes.
  EXPECT_EQ(OptimizeForLocalUse(page, "", app_.path(), &err), LocalUseOutcome::kFailed);
  EXPECT_NE(err, "");
  EXPECT_FALSE(EraseEmptyLines(page, app_.path()));
  EXPECT_EQ(site_.Read("index.htm"), "<a href=\"/a.htm\">\r\n");
  EXPECT_EQ(LocalUseFailureMessage("/s/index.htm"), "Error optimizing for local \"/s/index.htm\".");
}

}  // namespace
}  // namespace quorvel
