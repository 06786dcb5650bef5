#include "checker/link_scanner.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>
#include <vector>

namespace quorvel {
namespace {

/// "kind[line:column]=value ..." for a page's links, columns 1-based.
std::string Describe(std::string_view page) {
  std::string out;
  for (const PageLink& l : ScanPageLinks(page)) {
    if (!out.empty()) out += ' ';
    out += LinkSourceName(l.found.source);
    out += "[" + std::to_string(l.line) + ":" + std::to_string(l.found.offset + 1) +
           "]=" + l.found.written;
  }
  return out;
}

struct PageCase {
  const char* page;
  const char* expected;  ///< kind[line:column]=value, in page order
};

template <std::size_t N>
void ExpectAll(const PageCase (&cases)[N]) {
  for (const PageCase& c : cases) EXPECT_EQ(Describe(c.page), c.expected) << c.page;
}

TEST(ScanLinkAttributesTest, ReadsAttributesAsABrowserReadsThem) {
  const PageCase cases[] = {
      {R"(<A HREF="Docs/Page.HTM">x</A>)", "href[1:10]=Docs/Page.HTM"},
      {R"(<a href="a.htm"> <a href="b.htm">)", "href[1:10]=a.htm href[1:27]=b.htm"},
      // Unquoted values end at a blank or '>', and never borrow the next value.
      {R"(<a href=page.htm title="Home">)", "href[1:9]=page.htm"},
      {"<a href=x.htm>", "href[1:9]=x.htm"},
      {"<a href='page.htm'>", "href[1:10]=page.htm"},
      {R"(<a href = "spaced.htm" >)", "href[1:12]=spaced.htm"},
      {R"(<a title='say "hi"' href="q.htm">)", "href[1:27]=q.htm"},
      {R"(<img alt="x"src="tight.gif">)", "src[1:18]=tight.gif"},
      {R"(<a/href="slash.htm">)", "href[1:10]=slash.htm"},
      // The name must be the whole attribute name; a quote inside a name is
      // part of the name.
      {R"(<a class="src rightside" href="x.html">)", "href[1:32]=x.html"},
      {R"(<link hreflang="en" href="e.css"><a data-href="no.htm">)", "href[1:27]=e.css"},
      {R"(<a x"href="no.htm">)", ""},
      // The first of two same-named attributes counts; end tags have none.
      {R"(<a href="one.htm" HREF="two.htm"></a href="end.htm">)", "href[1:10]=one.htm"},
      // Outside a tag the words are text.
      {R"(<code>const src = 'x'; a.href = "y.htm"</code>)", ""},
      {R"(&lt;a href="shown.htm"&gt; <a title="a>b" href=real.htm>)", "href[1:48]=real.htm"},
      {R"(<a href="">)", "href[1:10]="},
      {R"(<a href=>)", "href[1:4]="},  // a missing value stands at its name
      {R"(<img src="i.gif"><a href="p.htm">)", "src[1:11]=i.gif href[1:27]=p.htm"},
      // A tag the page never closes still gives the links read so far.
      {R"(<a href="unterminated)", ""},
      {R"(<a href="x.htm" title="y)", "href[1:10]=x.htm"},
  };
  ExpectAll(cases);
}

TEST(ScanLinkAttributesTest, ValuesAreDecodedAndPreparedAsURLs) {
  const PageCase cases[] = {
      {R"(<a href=" A.htm?x=1&amp;Y=2 ">)", "href[1:10]=A.htm?x=1&Y=2"},
      {R"(<a href="&#47;r&#x41;.htm">)", "href[1:10]=/rA.htm"},
      {R"(<a href="&QUOT;&quot;&apos;&lt;&gt;&bogus;&#;">)", "href[1:10]=\"\"'<>&bogus;&#;"},
      {"<a href=\"caf&#233;.htm&eacute;&#x1F600;\">",
       "href[1:10]=caf\xC3\xA9.htm\xC3\xA9\xF0\x9F\x98\x80"},
      // Numbers without ';', windows-1252 numbers and impossible ones.
      {"<a href=\"&#47x&#150;&#0;&#xD800;\">", "href[1:10]=/x\xE2\x80\x93\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Legacy names without ';' decode unless '=' or a letter or digit follows.
      {"<a href=\"?a=1&copy=2&not_x&notit;&ampx\">",
       "href[1:10]=?a=1&copy=2\xC2\xAC_x&notit;&ampx"},
      {"<a href=\"a\tb\r\nc\">", "href[1:10]=abc"},
  };
  ExpectAll(cases);
  EXPECT_EQ(Describe(std::string_view("<a href=\"x\0y\">", 14)), "href[1:10]=x\xEF\xBF\xBDy");
}

TEST(ScanLinkAttributesTest, TextThatHoldsNoTags) {
  const PageCase cases[] = {
      // Script text holding HTML in strings and template literals.
      {"<script>\nvar s = \"<a class=\\\"struct\\\" href=\\\"struct.Vec.html\\\">\";\n"
       "load(`<link href=\"../static.files/${f}\">`);\n</script><a href=\"after.htm\">",
       "href[4:19]=after.htm"},
      {"<SCRIPT src=\"app.js\">if (a</b) x = '</scripty>';</SCRIPT ><img src=i.gif>",
       "src[1:14]=app.js src[1:68]=i.gif"},
      // The old hiding of scripts in a comment: "<script>" inside it needs its
      // own "</script>" before the outer one ends.
      {"<script><!-- document.write('<script src=\"x.js\"></script>') --></script><a href=1>",
       "href[1:81]=1"},
      {"<script><!-- a('<script>'); </script> <a href=no> --> </script><a href=2>", "href[1:72]=2"},
      {"<style>a:after { content: '<a href=\"no.htm\">' }</style><a href=yes.htm>",
       "href[1:64]=yes.htm"},
      {"<title><a href=no.htm></title ><textarea><img src=no.gif></TEXTAREA><img src=y.gif>",
       "src[1:78]=y.gif"},
      {"<xmp><a href=no></xmp><iframe src=f.htm><a href=no></iframe><noembed><a href=no>"
       "</noembed><noframes><a href=no></noframes><a href=ok>",
       "src[1:35]=f.htm href[1:131]=ok"},
      // Comments, including the short forms and "--!>".
      {"<!-- <a href=\"no.htm\"> --><a href=a>", "href[1:35]=a"},
      {"<!--><a href=b><!---><a href=c><!-- x --!><a href=d>",
       "href[1:14]=b href[1:30]=c href[1:51]=d"},
      {"<!-- one\n<a href=no>\n-- > still\n--><a href=e>", "href[4:12]=e"},
      {"<!DOCTYPE html><?xml version=\"1.0\"?><![CDATA[<a href=no>]]><a href=f>", "href[1:68]=f"},
      {"</ href=no><a href=g>", "href[1:20]=g"},
      // noscript and template hold markup.
      {"<noscript><img src=n.gif></noscript><template><a href=t.htm></template>",
       "src[1:20]=n.gif href[1:55]=t.htm"},
      {"<plaintext><a href=no>", ""},
  };
  ExpectAll(cases);
}

TEST(ScanLinkAttributesTest, TagsAndQuotedValuesGoOnOverLines) {
  const PageCase cases[] = {
      {"<a class=\"x\"\nhref=\"start.htm\">", "href[2:7]=start.htm"},
      {"<a title=\"two\nlines\" href='q.htm'>", "href[2:14]=q.htm"},
      {"<p>\nhref=\"text.htm\"", ""},
      {"<img\n  src = \"a.gif\"\n>\nsrc=\"b.gif\"", "src[2:10]=a.gif"},
      // A quote left open runs to the next quote, as in a browser; the tag
      // goes on after it and the links that follow are found.
      {"<a href=\"open.htm>never closed</a>\n<p title=\"x\">text <a href=\"utf.htm\">",
       "href[1:10]=open.htm>never closed</a><p title= href[2:28]=utf.htm"},
      {"<a href=\"multi\nline.htm\">", "href[1:10]=multiline.htm"},
  };
  ExpectAll(cases);
}

TEST(ScanLinkAttributesTest, MoreAttributesAreLinks) {
  const PageCase cases[] = {
      {R"(<img src="a.png" srcset="a-1x.png 1x, a-2x.png 2x,a-3x.png">)",
       "src[1:11]=a.png srcset[1:26]=a-1x.png srcset[1:39]=a-2x.png srcset[1:51]=a-3x.png"},
      {R"(<picture><source srcset="w.webp 100w, data:,x (1,2) 2x,, last.webp"></picture>)",
       "srcset[1:26]=w.webp srcset[1:39]=data:,x srcset[1:58]=last.webp"},
      {"<img srcset=\"\n  one.png 1x,\n  two.png 2x\">", "srcset[2:3]=one.png srcset[3:3]=two.png"},
      {R"(<div srcset="no.png"><IMG SRCSET=yes.png>)", "srcset[1:34]=yes.png"},
      {R"(<video poster="p.jpg" src="v.mp4"></video><img poster="no.jpg">)",
       "poster[1:16]=p.jpg src[1:28]=v.mp4"},
      {R"(<object data="movie.swf"></object><div data="no">)", "data[1:15]=movie.swf"},
      {R"(<meta http-equiv="Refresh" content="0; URL='moved.htm'">)", "refresh[1:45]=moved.htm"},
      {R"(<meta content="5;url=next.htm" http-equiv=refresh>)", "refresh[1:22]=next.htm"},
      {R"(<meta http-equiv="refresh" content="3"><meta content="0; url=x" name=y>)", ""},
      {R"(<img srcset="&#x61;.png 1x, b&amp;c.png">)", "srcset[1:14]=a.png srcset[1:29]=b&c.png"},
  };
  ExpectAll(cases);
}

TEST(ScanLinkAttributesTest, StateCarriesFromLineToLine) {
  ScanState state;
  EXPECT_EQ(ScanLinkAttributes("<a href=a.htm title=\"x", state).size(), 1u);
  EXPECT_EQ(state.LinksOfOpenTag(), 1u);
  // A second href in one tag is no link; a browser keeps the first.
  const auto found = ScanLinkAttributes("y\" href=no.htm src=\"Z.gif\">", state);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].link, "z.gif");
  EXPECT_EQ(found[0].written, "Z.gif");
  EXPECT_EQ(found[0].lines_before, 0);
  EXPECT_EQ(state.LinksOfOpenTag(), 0u);
  EXPECT_TRUE(ScanLinkAttributes("<a href=\"a", state).empty());
  const auto later = ScanLinkAttributes("b.htm\">", state);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].lines_before, 1);
  EXPECT_EQ(later[0].offset, 9u);
  // The tag left open is the script's end tag, not the script.
  std::size_t of_open_tag = 9;
  EXPECT_EQ(ScanPageLinks("<script src=a.js>x</script\n<b", &of_open_tag).size(), 1u);
  EXPECT_EQ(of_open_tag, 0u);
  EXPECT_EQ(QuotedAttrValue("src", R"(<img src="Images/Logo.GIF" alt="x">)"), "images/logo.gif");
  EXPECT_EQ(QuotedAttrValue("href", "no link here"), "");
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
  EXPECT_EQ(LinkPathPart("page.htm#intro"), "page.htm");
  EXPECT_EQ(LinkPathPart("new.htm?x=1#a"), "new.htm");
  EXPECT_EQ(LinkPathPart("#top"), "");
}

}  // namespace
}  // namespace quorvel
