/*
 * Checks the link scanner against lines written as pages write them: attribute names must stand
 * inside a tag and in name position, values are decoded, trimmed and lower-cased, state carries
 * across lines, and links are sorted into local and remote.
 */
#include "optimizer/link_scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// Formats each result as kind[column]=link, turning the 0-based offset into a 1-based column.
std::string Describe(const std::vector<FoundAttribute>& found) {
  std::string out;
  for (const FoundAttribute& f : found) {
    if (!out.empty()) out += ' ';
    out += f.attribute == LinkAttribute::kHref ? "href" : "src";
    out += "[" + std::to_string(f.offset + 1) + "]=" + f.link;
  }
  return out;
}

TEST(ScanLinkAttributesTest, FindsAttributesAsABrowserReadsThem) {
  struct Case {
    const char* line;
    const char* expected;  ///< kind[1-based column]=link, in line order
  };
  // For `<A HREF="Docs/Page.HTM">` the opening quote is at index 8, so the value starts at index
  // 9, column 10. In the "a>b" case the quoted '>' does not end the tag, and "&lt;a" is text, so
  // only real.htm is found at column 48.
  const Case cases[] = {
      {R"(<A HREF="Docs/Page.HTM">x</A>)", "href[10]=docs/page.htm"},
      {R"(<a href="a.htm"> <a href="b.htm">)", "href[10]=a.htm href[27]=b.htm"},
      // Unquoted values end at a blank or '>', and never borrow the next value.
      {R"(<a href=page.htm title="Home">)", "href[9]=page.htm"},
      {"<a href=x.htm>", "href[9]=x.htm"},
      {"<a href='page.htm'>", "href[10]=page.htm"},
      {R"(<a href = "spaced.htm" >)", "href[12]=spaced.htm"},
      {R"(<a title='say "hi"' href="q.htm">)", "href[27]=q.htm"},
      // The name must stand as an attribute name.
      {R"(<a class="src rightside" href="x.html">)", "href[32]=x.html"},
      {R"(<img data-src="a.gif" srcset="b.gif 2x" src="c.gif">)", "src[46]=c.gif"},
      {R"(<link hreflang="en" href="e.css">)", "href[27]=e.css"},
      {R"(<a data-href="no.htm">)", ""},
      {"plain text about href and src, nothing more", ""},
      {R"(<img alt="x"src="tight.gif">)", "src[18]=tight.gif"},
      // Outside a tag the words are text, as in a code sample.
      {R"(<code>const src = 'x'; a.href = "y.htm"</code>)", ""},
      {R"(&lt;a href="shown.htm"&gt; <a title="a>b" href=real.htm>)", "href[48]=real.htm"},
      // An unclosed quote gives nothing; an empty value is found but empty.
      {R"(<a href="unterminated)", ""},
      {R"(<a href="">)", "href[10]="},
      // References are decoded, then outer blanks trimmed, then lower-cased.
      {R"(<a href=" A.htm?x=1&amp;Y=2 ">)", "href[10]=a.htm?x=1&y=2"},
      {R"(<a href="&#47;r&#x41;.htm">)", "href[10]=/ra.htm"},
      {R"(<a href="&QUOT;&apos;&lt;&gt;&bogus;&#;">)", "href[10]=\"'<>&bogus;&#;"},
      {"<a href=\"Caf\xC3\x89.htm\">", "href[10]=caf\xC3\x89.htm"},
      {"<a href=\"caf&#233;.htm\">", "href[10]=caf\xC3\xA9.htm"},
      {R"(<img src="i.gif"><a href="p.htm">)", "src[11]=i.gif href[27]=p.htm"},
  };
  // Each line is scanned with fresh state.
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(ScanLinkAttributes(c.line)), c.expected) << c.line;
  }
  // The value comes back lower-cased.
  EXPECT_EQ(QuotedAttrValue("src", R"(<img src="Images/Logo.GIF" alt="x">)"), "images/logo.gif");
}

TEST(ScanLinkAttributesTest, TagsAndQuotedValuesGoOnOverLines) {
  struct Case {
    std::vector<const char*> lines;
    const char* expected;  ///< the attributes of the last line
  };
  // In the first case the tag stays open into the second line, where "href" at column 1 counts. In
  // the second and third cases a quote left open ends early on the next line, and scanning goes on
  // after it. In the fourth, "<p>" is closed, so the next line's href is text. In the last, ">"
  // closes the img tag before the final line.
  const Case cases[] = {
      {{"<a class=\"x\"", "href=\"start.htm\">"}, "href[7]=start.htm"},
      {{"<a title=\"two", "lines\" href='q.htm'>"}, "href[14]=q.htm"},
      {{"<a href=\"broken", "value\" src=x.gif>"}, "src[12]=x.gif"},
      {{"<p>", "href=\"text.htm\""}, ""},
      {{"<img", "  src = \"a.gif\"", ">", "src=\"b.gif\""}, ""},
  };
  for (const Case& c : cases) {
    ScanState state;
    std::vector<FoundAttribute> last;
    for (const char* line : c.lines) last = ScanLinkAttributes(line, state);
    EXPECT_EQ(Describe(last), c.expected) << c.lines.back();
  }
  // With no attribute found, the result is empty.
  EXPECT_EQ(QuotedAttrValue("href", "no link here"), "");
}

TEST(IsLocalLinkTest, WebAddressesAndSchemesAreNotLocal) {
  struct Case {
    const char* link;
    bool local;
  };
  // "a:b" and "c:/site/x.htm" have a single letter before ':', so they count as drives and stay
  // local; "1abc:x" has no scheme because it starts with a digit. "tel:" and "data:" are schemes
  // other than "file:", so those links are remote.
  const Case cases[] = {
      {"page.htm", true},
      {"docs/page.htm", true},
      {"../up.htm", true},
      {"/root.htm", true},
      {"#top", true},
      {"c:/site/x.htm", true},  // a drive letter, not a scheme
      {"file:///c:/x.htm", true},
      {"file://x.htm", true},
      {"http://example.com/", false},
      {"//cdn.example.com/a.js", false},  // a network-path reference
      {"\\\\server\\share", false},
      {"ftp://example.com/a.zip", false},
      {"mailto:me@example.com", false},
      {"https://example.com/", false},
      {"javascript:void(0)", false},
      {"tel:+4912345", false},
      {"data:image/gif;base64,r0lg", false},
      {"svn+ssh:repo", false},
      {"1abc:x", true},  // a scheme starts with a letter
      {"a:b", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLocalLink(c.link), c.local) << c.link;
  }
}

TEST(LinkPartsTest, PathPart) {
  // The path part ends at whichever of '#' or '?' comes first.
  EXPECT_EQ(LinkPathPart("page.htm#intro"), "page.htm");
  EXPECT_EQ(LinkPathPart("new.htm?x=1#a"), "new.htm");
  EXPECT_EQ(LinkPathPart("#top"), "");
}

}  // namespace
}  // namespace quorvel
