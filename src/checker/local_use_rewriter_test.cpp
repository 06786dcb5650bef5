/*
 * Checks LocalUseLine against the page folder "/r/sub/" with and without a site root, and
 * OptimizeForLocalUse on pages written to a temporary folder.
 */
#include "checker/local_use_rewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::Succeeded;
using testing::TempFolder;

TEST(LocalUseLineTest, EditsOnlyTheScannedValue) {
  struct Case {
    const char* root;  ///< "" for no site root
    const char* before;
    const char* after;
  };
  // A src value, a title holding '/', and a value after a first href that is not root-relative all
  // stay unchanged; quotes and blanks around an edited value are kept.
  const Case cases[] = {
      {"", R"(<a href="/docs/a.htm">)", R"(<a href="docs/a.htm">)"},
      {"", R"(<A HREF="/Docs/A.htm">)", R"(<A HREF="Docs/A.htm">)"},
      {"", R"(<a href="/a.htm"><a href="/b.htm">)", R"(<a href="a.htm"><a href="/b.htm">)"},
      // The slash of the value itself, never an earlier one on the line.
      {"", R"(<a title="/Docs/" href="/docs/">)", R"(<a title="/Docs/" href="docs/">)"},
      {"", R"(<b>x</b><a href="/">)", R"(<b>x</b><a href="">)"},
      {"", R"(<img src="/i.gif"> <a href='/x.htm'>)", R"(<img src="/i.gif"> <a href='x.htm'>)"},
      {"", R"(<a href= " /sp.htm" >)", R"(<a href= " sp.htm" >)"},
      {"", R"(<a href=/u.htm>)", R"(<a href=u.htm>)"},
      {"", R"(<a href="../a.htm"><a href="/c.htm">)", R"(<a href="../a.htm"><a href="/c.htm">)"},
      {"", R"(<a href="//cdn.example.com/x">)", R"(<a href="//cdn.example.com/x">)"},
      // With a site root the value becomes relative to the page's folder.
      {"/r/", R"(<a href="/Docs/A.htm#Top">)", R"(<a href="../Docs/A.htm#Top">)"},
      {"/r/", R"(<a href="/sub/p2.htm">)", R"(<a href="p2.htm">)"},
      {"/r/", R"(<a href="/">)", R"(<a href="../">)"},
  };
  for (const Case& c : cases) {
    bool changed = false;
    ScanState state;
    const std::string after = LocalUseLine(c.before, {"/r/sub/", c.root}, state, &changed);
    EXPECT_EQ(after, c.after) << c.before;
    // `changed` must be set exactly when the text differs.
    EXPECT_EQ(changed, std::string(c.before) != c.after) << c.before;
  }

  // A value that began on the line before is left alone; the next one is
  // this line's first.
  ScanState state;
  bool changed = false;
  EXPECT_EQ(LocalUseLine(R"(<a href="/multi)", {"/r/sub/", ""}, state, &changed),
            R"(<a href="/multi)");
  // The value left open by the first call carries over in `state` and counts as begun earlier, so
  // "/b.htm" is the one edited.
  EXPECT_EQ(LocalUseLine(R"(line.htm"><a href="/b.htm">)", {"/r/sub/", ""}, state, &changed),
            R"(line.htm"><a href="b.htm">)");
}

TEST(OptimizeForLocalUseTest, RewritesOnlyPagesThatChangeAndKeepsLineEnds) {
  TempFolder site;
  // The lines end in "\r\n", in "\n" and in nothing; the page sits in "sub/", so root-relative
  // links climb one folder.
  const std::string page = site.Write(
      "sub/index.htm", "<a href=\"/docs/a.htm\">\r\n<a href=\"x.htm\">\n<a href=\"/b\">");
  // A failed call is reported by the EXPECT; kNoPage is then only a fallback return value.
  const auto outcome = [](const std::string& page_path, const std::string& root) {
    const Result<LocalUseOutcome> local = OptimizeForLocalUse(page_path, root);
    EXPECT_TRUE(Succeeded(local)) << page_path;
    return local ? *local : LocalUseOutcome::kNoPage;
  };
  ASSERT_EQ(outcome(page, site.path()), LocalUseOutcome::kRewritten);
  // The last line, written without an end, gains "\r\n", and "x.htm" stays as written.
  EXPECT_EQ(site.Read("sub/index.htm"),
            "<a href=\"../docs/a.htm\">\r\n<a href=\"x.htm\">\n<a href=\"../b\">\r\n");

  const std::string plain = site.Write("plain.htm", "<a href=\"a.htm\">\n<img src=\"/x.gif\">");
  // Only an img src is root-relative, so nothing changes and the file keeps its bytes, with no
  // line end added.
  EXPECT_EQ(outcome(plain, ""), LocalUseOutcome::kUnchanged);
  EXPECT_EQ(site.Read("plain.htm"), "<a href=\"a.htm\">\n<img src=\"/x.gif\">");
  // A missing page is a success with kNoPage, not an error.
  EXPECT_EQ(outcome(site / "none.htm", ""), LocalUseOutcome::kNoPage);
}

}  // namespace
}  // namespace quorvel
