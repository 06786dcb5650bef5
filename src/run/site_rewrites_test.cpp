#include "run/site_rewrites.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "temp_folder.h"

namespace quorvel::run {
namespace {

using testing::TempFolder;

// A page and a link to it are one file: rewritten side by side, the file
// would end as whichever rewrite came last.
TEST(SiteRewritesTest, PagesThatAreOneFileAreRewrittenInPageOrder) {
  TempFolder site;
  const std::string page = site.Write("a.htm", "<a href=\"/x.htm\">\n");
  const std::string other = site.Write("b.htm", "<a href=\"/x.htm\">\n\n");
  site.Write("sub/keep.txt", "");
  ASSERT_EQ(::symlink(page.c_str(), (site / "sub/link.htm").c_str()), 0);
  RunOptions options;
  options.opt_for_local = true;
  options.erase_empty_lines = true;
  options.site_root = site.path();
  for (int run = 0; run < 20; ++run) {
    site.Write("a.htm", "<a href=\"/x.htm\">\n");
    site.Write("b.htm", "<a href=\"/x.htm\">\n\n");
    const std::vector<SitePage> pages = {{page, "a.htm"},
                                         {other, "b.htm"},
                                         {site / "sub/link.htm", "sub/link.htm"},
                                         {site / "none.htm", "none.htm"}};
    const std::vector<Result<PageRewrites>> rewritten = RewriteSite(pages, options, 4);
    ASSERT_EQ(rewritten.size(), 4u);
    ASSERT_TRUE(rewritten[0].ok() && rewritten[1].ok() && rewritten[2].ok());
    // The link found its page rewritten from the page's own folder already.
    EXPECT_EQ(site.Read("a.htm"), "<a href=\"x.htm\">\n") << "run " << run;
    EXPECT_EQ(site.Read("b.htm"), "<a href=\"x.htm\">\n");
    EXPECT_EQ(rewritten[2]->size_before, 17u);
    EXPECT_EQ(rewritten[1]->size_before, 19u);
    ASSERT_FALSE(rewritten[3].ok());
    EXPECT_NE(rewritten[3].error().Message().find("none.htm"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvel::run
