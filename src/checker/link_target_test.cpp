/*
 * Table-driven checks of the link_target functions. The ResolveLocalLink cases all use the page
 * "/site/docs/p.htm". Each compares one string built from the kind and the path, so a wrong kind
 * and a wrong path show in the same message.
 */
#include "checker/link_target.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorvel {
namespace {

// Spells a TargetKind as the expected strings do; "?" covers a value outside the enum.
const char* KindName(TargetKind kind) {
  switch (kind) {
    case TargetKind::kFile:
      return "file";
    case TargetKind::kFolder:
      return "folder";
    case TargetKind::kThisPage:
      return "page";
  }
  return "?";
}

TEST(ResolveLocalLinkTest, ResolvesAsABrowserDoes) {
  struct Case {
    const char* link;
    const char* root;  ///< the site root option; "" for none
    // The kind name, one space, then the resolved path.
    const char* expected;
  };
  // Without a root, a leading '/' starts at the page's folder "/site/docs/". In "100%.htm" the '%'
  // stays because ".h" is not a hex escape.
  const Case cases[] = {
      {"a.htm", "", "file /site/docs/a.htm"},
      {"Sub/FAQ.html", "", "file /site/docs/Sub/FAQ.html"},  // letter case as written
      {"./a.htm", "", "file /site/docs/a.htm"},
      {"../alloc/trait.allocator.html", "", "file /site/alloc/trait.allocator.html"},
      {"../../../../etc/x", "", "file /etc/x"},  // never above '/'
      {"sub/../b.htm#part", "", "file /site/docs/b.htm"},
      {"new.htm?x=1#a", "", "file /site/docs/new.htm"},
      {"/img/a.gif", "", "file /site/docs/img/a.gif"},  // no root: the page's folder
      {"/img/a.gif", "/site", "file /site/img/a.gif"},
      {"/img/a.gif", "/site/", "file /site/img/a.gif"},
      {"/../x.htm", "/site", "file /x.htm"},
      {"file:///abs/path.htm", "", "file /abs/path.htm"},
      {"file://localhost/abs/p.htm", "", "file /abs/p.htm"},
      {"my%20page.htm", "", "file /site/docs/my page.htm"},
      {"100%.htm", "", "file /site/docs/100%.htm"},  // not an escape
      {"..\\up\\a.htm", "", "file /site/up/a.htm"},
      {"#top", "", "page /site/docs/p.htm"},
      {"?q=1", "", "page /site/docs/p.htm"},
      {"sub/", "", "folder /site/docs/sub"},
      {"..", "", "folder /site"},
      {".", "", "folder /site/docs"},
      {"/", "/site", "folder /site"},
  };
  for (const Case& c : cases) {
    // Each case's root becomes LinkBase's site_root, and the link is streamed on failure to name
    // the case.
    const LinkTarget target = ResolveLocalLink(c.link, {"/site/docs/p.htm", c.root});
    EXPECT_EQ(std::string(KindName(target.kind)) + " " + target.path, c.expected) << c.link;
  }
  // A page named relative to the current folder keeps its links relative.
  EXPECT_EQ(ResolveLocalLink("../x.htm", {"p.htm", ""}).path, "../x.htm");
  // A bare page name adds no folder prefix to the result.
  EXPECT_EQ(ResolveLocalLink("a.gif", {"p.htm", ""}).path, "a.gif");
}

TEST(FileExtensionTest, IsAllOfTheNameAfterItsLastDot) {
  // Expected values are upper case whatever the input's case; an empty string means no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"logo.gif", "GIF"},
      {"Setup.Exe", "EXE"},
      {"page.html", "HTML"},
      {"app.json", "JSON"},
      {"a.webp", "WEBP"},
      {"app.js", "JS"},
      {"backup.tar.gz", "GZ"},
      {".htaccess", "HTACCESS"},
      {"README", ""},
      {"name.", ""},
      {"v1.2/readme", ""},  // a dot in a folder's name
                            // is not the file's
      {"docs/", ""},
  };
  for (const auto& [path, extension] : cases) EXPECT_EQ(FileExtension(path), extension) << path;

  // A link's extension is read from its decoded path part; a folder has none.
  EXPECT_EQ(ResolveLocalLink("data%2Ejson?v=2#x", {"p.htm", ""}).extension, "JSON");
  // A folder link gets no extension, even when its last name has a dot.
  EXPECT_EQ(ResolveLocalLink("v2.0/", {"p.htm", ""}).extension, "");
  // A link that is only an anchor takes the page's extension, upper-cased from "Index.HTML".
  EXPECT_EQ(ResolveLocalLink("#top", {"Index.HTML", ""}).extension, "HTML");

  for (const char* page : {"HTM", "HTML", "SHTML", "XHTML"}) EXPECT_TRUE(IsPageExtension(page));
  // Lower-case "htm" fails because the check is case-sensitive, and near names such as "TML" fail
  // because it is exact.
  for (const char* other : {"TML", "HTX", "ASP", "XML", "", "htm"}) {
    EXPECT_FALSE(IsPageExtension(other)) << other;
  }
}

TEST(NormalizePathTest, AppliesDotsAndFoldsSlashes) {
  // The pairs cover the fast path ("/a/b.htm", "", "a/b."), the folding of repeated '/', and how a
  // folder's trailing '/' survives or appears ("." and "a/.." give "./").
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.htm", "/a/b.htm"},
      {"/a/b/", "/a/b/"},
      {"/", "/"},
      {"", ""},
      {"a/b", "a/b"},
      {"a//b", "a/b"},
      {"/a/./b", "/a/b"},
      {"/a/../b", "/b"},
      {"/..", "/"},
      {"../a", "../a"},
      {"./a", "a"},
      {".", "./"},
      {"a/..", "./"},
      {"a/b/.", "a/b/"},
      {"/a/.hidden/b", "/a/.hidden/b"},
      {"/a/b.", "/a/b."},
      {"a/b/..", "a/"},
      {"//a///b//", "/a/b/"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(NormalizePath(path), expected) << path;
}

TEST(RelativeLinkTest, WalksUpThenDown) {
  // "/r/sub/" shares "r" with the target, so one "../" climbs out of "sub".
  EXPECT_EQ(RelativeLink("/r/sub/", "/r/docs/a.htm"), "../docs/a.htm");
  EXPECT_EQ(RelativeLink("/r/", "/r/docs/a.htm"), "docs/a.htm");
  EXPECT_EQ(RelativeLink("/r/a/b/", "/r/a/b/c.htm"), "c.htm");
  // Two folders below "/r" give two "../", and the target adds no segment of its own.
  EXPECT_EQ(RelativeLink("/r/a/b/", "/r/"), "../../");
  EXPECT_EQ(RelativeLink("/r/a/", "/r/a/"), "./");
  // Without a trailing '/', "a" counts as a file, so the link climbs out of "a/" and names it from
  // "/r/".
  EXPECT_EQ(RelativeLink("/r/a/", "/r/a"), "../a");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(SiteLinkAsLocalTest, LinksBelowTheSitesAddressBecomeRootRelative) {
  struct Case {
    const char* link;
    const char* site_url;
    // nullopt where the link is not under the site's address.
    std::optional<std::string> local;
  };
  // Each site_url appears with and without a trailing '/'. The rejections test one part of the
  // match each: host, host length, path case, path boundary, scheme, a relative link and an empty
  // site.
  const Case cases[] = {
      {"https://example.com/a.htm", "https://example.com", "/a.htm"},
      {"https://example.com/a.htm", "https://example.com/", "/a.htm"},
      {"HTTPS://Example.COM/docs/A.htm#top", "https://example.com/docs/", "/A.htm#top"},
      {"//example.com/docs/a.htm", "https://example.com/docs", "/a.htm"},
      {"https://example.com", "https://example.com/", "/"},
      {"https://example.com?x=1", "https://example.com/", "/?x=1"},
      // Elsewhere: another host, a longer host name, another path or scheme.
      {"https://example.org/a.htm", "https://example.com", std::nullopt},
      {"https://example.com.evil.org/a.htm", "https://example.com", std::nullopt},
      {"https://example.com/Docs/a.htm", "https://example.com/docs", std::nullopt},
      {"https://example.com/docsa.htm", "https://example.com/docs", std::nullopt},
      {"http://example.com/a.htm", "https://example.com", std::nullopt},
      {"a.htm", "https://example.com", std::nullopt},
      {"https://example.com/a.htm", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both inputs are streamed, so a failing case names its link and its site.
    EXPECT_EQ(SiteLinkAsLocal(c.link, c.site_url), c.local) << c.link << " " << c.site_url;
  }
}

}  // namespace
}  // namespace quorvel
