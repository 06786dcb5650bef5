#include "optimizer/link_scanner.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(QuotedAttrValueTest, TakesTheFirstDoubleQuotedValueAfterTheFirstName) {
  struct Case {
    const char* attribute;
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"href", R"(<A HREF="Docs/Page.HTM">x</A>)", "docs/page.htm"},
      {"href", R"(<a href="a.htm"> <a href="b.htm">)", "a.htm"},
      {"href", R"(<a href=page.htm title="Home">)", "home"},
      {"href", "<a href='page.htm'>", ""},
      {"href", "no link here", ""},
      {"href", R"(<a href="unterminated)", ""},
      {"href", R"(<a href="">)", ""},
      {"src", R"(<img src="Images/Logo.GIF" alt="x">)", "images/logo.gif"},
      // The name is found anywhere, inside other words too.
      {"src", R"(<p>the srcset "quoted" text</p>)", "quoted"},
      {"href", "<a href=\"Caf\xC3\x89.htm\">", "caf\xC3\x89.htm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedAttrValue(c.attribute, c.line), c.expected) << c.line;
  }
}

TEST(IsLocalLinkTest, WebAddressesAndSchemesAreNotLocal) {
  struct Case {
    const char* link;
    bool local;
  };
  const Case cases[] = {
      {"page.htm", true},
      {"docs/page.htm", true},
      {"../up.htm", true},
      {"#top", true},
      {"c:/site/x.htm", true},  // a drive letter, not a scheme
      {"file:///c:/x.htm", true},
      {"file://x.htm", true},
      {"http://example.com/", false},
      {"ftp://example.com/a.zip", false},
      {"mailto:me@example.com", false},
      {"https://example.com/", false},
      {"javascript:void(0)", false},
      {"tel:+4912345", false},
      {"data:image/gif;base64,r0lg", false},
      {"news:comp.lang", false},
      {"svn+ssh:repo", false},
      {"1abc:x", true},  // a scheme starts with a letter
      {"a:b", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLocalLink(c.link), c.local) << c.link;
  }
}

TEST(LinkPartsTest, PathPartAndExtension) {
  EXPECT_EQ(LinkPathPart("page.htm#intro"), "page.htm");
  EXPECT_EQ(LinkPathPart("new.htm?x=1#a"), "new.htm");
  EXPECT_EQ(LinkPathPart("#top"), "");
  EXPECT_EQ(LinkPathPart("dir/"), "dir/");

  EXPECT_EQ(LinkExtension("page.html"), "TML");
  EXPECT_EQ(LinkExtension("script.js"), ".JS");
  EXPECT_EQ(LinkExtension("photo.jpeg"), "PEG");
  EXPECT_EQ(LinkExtension("ab"), "AB");
}

}  // namespace
}  // namespace quorvel
