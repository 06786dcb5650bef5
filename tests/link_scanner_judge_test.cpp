// The link scanner against an HTML5 parser: on the example site, on
// generated pages that look like real ones and on hand-written tricky pages
// the scanner must list exactly the link attributes the parser's tree holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "checker/link_scanner.h"
#include "html_judge.h"

namespace quorvel::testing {
namespace {

using namespace std::string_view_literals;

/// "line kind value" for each link, joined by " | ".
std::string Listing(const JudgedPage& judged) {
  // An empty list gives an empty string, which the rows without links expect; an empty value still
  // leaves the space after its kind, so three empty hrefs read "1 href  | 1 href  | 1 href ".
  std::string listing;
  for (const JudgedLink& link : judged.links) {
    if (!listing.empty()) listing += " | ";
    listing += std::to_string(link.line) + " " + LinkSourceName(link.source) + " " + link.written;
  }
  return listing;
}

// CompareWithJudge returns an empty report when the lists agree. The scanner's side drops the
// links of a tag the page ends inside, as the judge does. EXPECT rather than ASSERT lets a loop
// over pages go on and report every failing one.
void ExpectScannerAgrees(std::string_view page, const std::string& where) {
  const std::string report = CompareWithJudge(JudgePage(page), ScanWithoutOpenTag(page));
  EXPECT_TRUE(report.empty()) << where << "\n" << report;
}

struct TrickyPage {
  // A string_view, so that rows written with the sv suffix keep their embedded NULs, which a plain
  // C string would cut off at the first one.
  std::string_view page;
  const char* links;  ///< what a browser finds: "line kind value | ..."
};

// One page per row, each checked by hand against the HTML standard.
const TrickyPage kTrickyPages[] = {
    // Tags, names and quoting as the tokenizer reads them.
    {R"(<A HREF="Docs/Page.HTM">x</A>)", "1 href Docs/Page.HTM"},
    {R"(<a href=a.htm><a href='b.htm'><a href = "c.htm" >)",
     "1 href a.htm | 1 href b.htm | 1 href c.htm"},
    {R"(<a title='say "hi"' href="q.htm" class="src rightside">)", "1 href q.htm"},
    {R"(<a data-href="no.htm" hreflang=en><ahref=x.htm><a x"href=y.htm><a <href=z.htm>)", ""},
    {R"(<img alt="x"src="tight.gif"><a/href=slash.htm><a href=x.htm/>)",
     "1 src tight.gif | 1 href slash.htm | 1 href x.htm/"},
    {R"(<a href="x.htm" <img src=y.gif><img src=a.gif<a href=b.htm>)",
     "1 href x.htm | 1 src y.gif | 1 src a.gif<a | 1 href b.htm"},
    {R"(<a href><a href=""><a href=>)", "1 href  | 1 href  | 1 href "},
    {R"(<a href=first.htm HREF=second.htm href="third.htm"></a href="end.htm">)",
     "1 href first.htm"},
    {R"(<a"href=x.htm><3 <a href=r.htm> a < b)", "1 href r.htm"},
    {"<a href=\"open.htm>never closed</a>\n<p title=\"x\">\xE2\x80\xA6<a href=\"utf.htm\">",
     "1 href open.htm>never closed</a><p title= | 2 href utf.htm"},
    {"<a href=\"kept.htm\">\n<a href=\"never closed.htm>\n<a href=lost.htm>", "1 href kept.htm"},
    {"<p><a href=\"ok.htm\"><img src=\"end", "1 href ok.htm"},
    // Text that holds no tags.
    {R"(<script>var s = "<a class=\"struct\" href=\"struct.Vec.html\">";</script><a href=after.htm>)",
     "1 href after.htm"},
    {"<script>el.innerHTML = `<link href=\"../static.files/${f}\">`;</script>", ""},
    {R"(<script><!--<script>"</script>"<a href=in.htm>--></script><a href=out.htm>)",
     "1 href out.htm"},
    {R"(<script>a</SCRIPT ><a href=x.htm><script></scriptx><a href=no.htm></script>)",
     "1 href x.htm"},
    {R"(<style>a[href="x.htm"] { }</style><xmp><a href=y></xmp><iframe src=f.htm><a href=z></iframe>)",
     "1 src f.htm"},
    {R"(<noembed><a href=n></noembed><noframes><a href=f></noframes><textarea><a href=t></textarea>)",
     ""},
    {R"(<title><img src=t.gif> &lt;a href=x&gt;</title><plaintext><a href=p.htm>)", ""},
    {R"(<!-- <a href="c.htm"> --><!--><a href=e.htm><!-- --!><a href=f.htm><!-- -- --><a href=g.htm>)",
     "1 href e.htm | 1 href f.htm | 1 href g.htm"},
    {R"(<!DOCTYPE html><?xml version="1.0"?><![CDATA[<a href=c.htm>]]><a href=d.htm>)",
     "1 href d.htm"},
    {"<script>//<![CDATA[\nvar a = '<a href=x>';\n//]]></script><a title=\"<![CDATA[\" href=e.htm>",
     "3 href e.htm"},
    {R"(<? <a href=x> ?><!x <a href=y>></ <a href=z></3<a href=q>)", ""},
    {"<a href=\"x.htm\"><!-- left open\n<a href=y.htm>", "1 href x.htm"},
    {R"(<noscript><a href=n.htm></noscript><template><img src=t.gif></template>)",
     "1 href n.htm | 1 src t.gif"},
    {R"(<head><noscript><link href=s.css><a href=a.htm></noscript></head>)",
     "1 href s.css | 1 href a.htm"},
    // Character references, NUL and what a URL parser removes.
    {R"(<a href="?a=1&amp;b=2&amp&lt;&not;&not&copy=&copy;x&notit;&notin;&Bogus;">)",
     "1 href ?a=1&b=2&<\xC2\xAC\xC2\xAC&copy=\xC2\xA9x&notit;\xE2\x88\x89&Bogus;"},
    {R"(<a href="&#65&#x42;&#0;&#x80;&#xD800;&#99999999999;&#x9F;&#x81;">)",
     "1 href AB\xEF\xBF\xBD\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD\xC5\xB8\xC2\x81"},
    {R"(<a href="&#1;&#32;x&#9;y&#10;z&#13;.htm&#31; "><a href=&quot;q&quot;>)",
     "1 href xyz.htm | 1 href \"q\""},
    {"<a href=\"a\0b\"><img src=\"\0\">"sv,
     "1 href a\xEF\xBF\xBD"
     "b | 1 src \xEF\xBF\xBD"},
    {"<a href=\"  spaced.htm\t \"><a href=\"a\tb\nc\">\n<a href=z.htm>",
     "1 href spaced.htm | 1 href abc | 3 href z.htm"},
    // Lines: values over lines keep their first line; only LF ends a line.
    {"<a\nhref\n=\n\"x.htm\"\n>", "4 href x.htm"},
    {"<img src=\n&amp;>\n<img src=\n\nx&amp;y>", "2 src & | 5 src x&y"},
    {"<a href=a.htm>\r\n<a href=\"b\r\nc.htm\">\r\n<a href=d.htm>",
     "1 href a.htm | 2 href bc.htm | 4 href d.htm"},
    {"<a href=a.htm>\r<a href=b.htm>\n<a href=c\rd.htm><a href=\"e\rf.htm\">",
     "1 href a.htm | 1 href b.htm | 2 href c | 2 href ef.htm"},
    // srcset candidates, each on its own line (the judge takes a value holding
    // references as standing on its first line).
    {R"(<img srcset="a.png 1x, b.png 2x"><img srcset="c.png,d.png 2x,,e.png">)",
     "1 srcset a.png | 1 srcset b.png | 1 srcset c.png,d.png | 1 srcset e.png"},
    {R"(<img srcset="a.png,, b.png (1, 2) 2x, c.png"><img srcset=" , ,">)",
     "1 srcset a.png | 1 srcset b.png | 1 srcset c.png"},
    {"<img src=i.png srcset=\"a.png 1x,\n  b.png 2x\"><img srcset=\"c&amp;d.png 1x, x.png\">",
     "1 src i.png | 1 srcset a.png | 2 srcset b.png | 2 srcset c&d.png | 2 srcset x.png"},
    {R"(<picture><source srcset="p.avif" type="image/avif"><div srcset="no.png"></picture>)",
     "1 srcset p.avif"},
    // The other link attributes.
    {R"(<video poster="v.jpg" src="v.mp4"></video><audio poster=no.jpg><object data="o.svg"><embed data=no src=e.swf>)",
     "1 poster v.jpg | 1 src v.mp4 | 1 data o.svg | 1 src e.swf"},
    {R"(<meta http-equiv="refresh" content="0; url=moved.htm"><META HTTP-EQUIV="Refresh" CONTENT="5;URL='q.htm'x">)",
     "1 refresh moved.htm | 1 refresh q.htm"},
    // A quoted URL stands where its first character does.
    {"<meta http-equiv=refresh content=\"0;'\n\n x.htm'\">\n<a href=\"\nb.htm\">",
     "3 refresh x.htm | 4 href b.htm"},
    {R"(<meta http-equiv=refresh content="0, next.htm"><meta http-equiv=refresh content="0; urn.htm">)",
     "1 refresh next.htm | 1 refresh urn.htm"},
    {R"(<meta http-equiv=refresh content=".5 ;  URL = a b.htm "><meta http-equiv=refresh content="1 url x">)",
     "1 refresh a b.htm | 1 refresh url x"},
    {R"(<meta http-equiv=refresh content="3"><meta http-equiv=refresh content="0;url=">)", ""},
    {R"(<meta http-equiv=refresh content="url=x.htm"><meta http-equiv=refresh content="0x; url=y.htm">)",
     ""},
    {R"(<meta http-equiv="refresh " content="0;url=x"><meta name=refresh content="0;url=n.htm">)",
     ""},
    {R"(<meta http-equiv=refresh content="0; url=&quot;q.htm&quot;x" href=h.htm>)",
     "1 refresh q.htm | 1 href h.htm"},
    // Foreign content that a tokenizer reads alike.
    {R"(<svg><a href="s.htm"><title>Search</title></a><style>.a{}</style></svg><a href=after.htm>)",
     "1 href s.htm | 1 href after.htm"},
    {R"(<math><mi><a href=m.htm></mi></math><svg><path d="M1 1"/><image href=i.png /></svg>)",
     "1 href m.htm | 1 href i.png"},
    // Tree construction moves and copies elements; the tags stay where they stand.
    {R"(<table><a href=f.htm><tr><td><a href=t.htm></table>)", "1 href f.htm | 1 href t.htm"},
    {R"(<b><p><a href=x.htm>y<p>z</a><a href=1.htm><a href=2.htm>)",
     "1 href x.htm | 1 href 1.htm | 1 href 2.htm"},
    {R"(<frameset><frame src=a.htm><noframes><a href=n.htm></noframes></frameset>)", "1 src a.htm"},
};

// Where a tokenizer and the tree differ on purpose: the parser's tree drops or
// renames what the tokenizer reads, or the parser replaces what a browser
// keeps. The comparison stops where each begins (after the first link here).
struct DocumentedDifference {
  // Printed with each failure, so a failing row can be found by what it shows.
  const char* name;
  std::string_view page;
  // The difference JudgePage must report first for the page.
  Difference kind;
};
const DocumentedDifference kDocumentedDifferences[] = {
    {"a second <body>: its attributes join the first body's", "<a href=a.htm>\n<body href=x.htm>",
     Difference::kDroppedTag},
    {"a second <html>", "<a href=a.htm>\n<html src=x.gif>", Difference::kDroppedTag},
    {"a second <head>", "<head></head><a href=a.htm>\n<head src=x.gif>", Difference::kDroppedTag},
    {"table parts outside a table", "<a href=a.htm>\n<td href=x.htm>", Difference::kDroppedTag},
    {"tags inside <select>", "<a href=a.htm>\n<select><option><a href=x.htm></select>",
     Difference::kDroppedTag},
    {"a <frameset> drops the body before it",
     "<head><link href=a.css></head>\n<a href=x.htm><frameset><frame src=f.htm>",
     Difference::kDroppedTag},
    {"tags after a frameset", "<frameset><frame src=a.htm></frameset>\n<a href=x.htm>",
     Difference::kDroppedTag},
    {"a <form> inside a form", "<form><a href=a.htm>\n<form href=x.htm>", Difference::kDroppedTag},
    {"<isindex>, which this parser rewrites as an older standard did",
     "<a href=a.htm>\n<isindex src=x.gif>", Difference::kDroppedTag},
    {"<image> becomes <img>, so its srcset counts", "<a href=a.htm>\n<image srcset=\"x.png 1x\">",
     Difference::kRenamedTag},
    {"<svg>: its <style> holds markup", "<a href=a.htm>\n<svg><style><a href=x.htm></style></svg>",
     Difference::kForeignContent},
    {"<math>: its <title> holds markup",
     "<a href=a.htm>\n<math><title><a href=x.htm></title></math>", Difference::kForeignContent},
    {"<svg>: a <title> that </svg> closes", "<a href=a.htm>\n<svg><title></svg><a href=x.htm>",
     Difference::kForeignContent},
    {"<svg>: CDATA is text", "<a href=a.htm>\n<svg><![CDATA[ x > <a href=y.htm> ]]></svg>",
     Difference::kCdataSection},
    {"CDATA in a table, where this parser would abort",
     "<a href=a.htm>\n<table><math><annotation-xml encoding=text/html><![CDATA[y]]> <a href=x.htm>",
     Difference::kCdataSection},
    {"CDATA in a link value", "<a href=a.htm>\n<a href=\"<![CDATA[x.htm\">",
     Difference::kCdataSection},
    {"a byte that is not UTF-8 (a Latin-1 page)", "<a href=a.htm>\n<a href=\"caf\xE9.htm\">",
     Difference::kMisreadBytes},
    {"a control character", "<a href=a.htm>\n<a href=\"\x01x.htm\">", Difference::kMisreadBytes},
    {"a NUL that begins an attribute name", "<a href=a.htm>\n<a \0src=x.htm>"sv,
     Difference::kMisreadBytes},
    {"a noncharacter", "<a href=a.htm>\n<a href=\"x\xEF\xB7\x90.htm\">", Difference::kMisreadBytes},
    {"a numeric reference too large for the parser's number",
     "<a href=a.htm>\n<a href=\"x&#7777777777;.htm\">", Difference::kMisreadBytes},
};

// A tricky page must report no difference, so every one of its links is compared and none is
// skipped.
TEST(HtmlJudgeTest, ReadsTrickyPagesAsABrowserDoes) {
  for (const TrickyPage& tricky : kTrickyPages) {
    const JudgedPage judged = JudgePage(tricky.page);
    EXPECT_EQ(Listing(judged), tricky.links) << tricky.page;
    EXPECT_FALSE(judged.difference) << tricky.page;
  }
}

// ASSERT_TRUE ends the test at the first row without a difference, because the checks below
// dereference it.
TEST(HtmlJudgeTest, NamesEachDocumentedDifference) {
  for (const DocumentedDifference& difference : kDocumentedDifferences) {
    const JudgedPage judged = JudgePage(difference.page);
    ASSERT_TRUE(judged.difference) << difference.name;
    EXPECT_EQ(judged.difference->kind, difference.kind) << difference.name;
    EXPECT_EQ(judged.difference->line, 2) << difference.name;
  }
}

// The page text itself serves as the failure message, since these rows have no names.
TEST(LinkScannerJudgeTest, ListsWhatTheParserListsOnTrickyPages) {
  for (const TrickyPage& tricky : kTrickyPages) {
    ExpectScannerAgrees(tricky.page, std::string(tricky.page));
  }
}

// Here only the judge's links before the difference's offset are compared. A scanner link beyond
// them still fails when its line is before the difference's line.
TEST(LinkScannerJudgeTest, AgreesUpToEachDocumentedDifference) {
  for (const DocumentedDifference& difference : kDocumentedDifferences) {
    ExpectScannerAgrees(difference.page, difference.name);
  }
}

// Files are read in binary so CR bytes reach the judge unchanged. The extension match is
// case-sensitive, so ".HTM" files are skipped.
TEST(LinkScannerJudgeTest, ListsWhatTheParserListsOnTheExampleSite) {
  int pages = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORVEL_EXAMPLES_DIR)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".htm" && extension != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A difference would stop the comparison early, so a site page must have none and is compared
    // in full.
    EXPECT_FALSE(JudgePage(page).difference) << entry.path();
    ExpectScannerAgrees(page, entry.path().string());
    ++pages;
  }
  // Three or more pages keep an empty or wrong directory from passing with nothing checked.
  EXPECT_GE(pages, 3);
}

/// Pages in the style of real generated sites and documentation: every
/// quoting style and letter case, links running over lines and up the tree,
/// and the script, style, comments and raw text generators put around them.
class PageMaker {
 public:
  // The seeded mt19937 makes each page the same on every run, so a failing seed can be rebuilt.
  explicit PageMaker(std::uint32_t seed) : random_(seed) {}

  // The title holds escaped text that looks like a tag, which no reader may take for a link. The
  // head and body tags get random letter case from Cased.
  std::string Page() {
    std::string page =
        Pick(2) == 0 ? "<!DOCTYPE html>\n" : "<?xml version=\"1.0\"?>\n<!DOCTYPE HTML>\n";
    page += "<" + Cased("html") + "><" + Cased("head") +
            ">\n<title>Docs &lt;a href=\"t.htm\"&gt;</title>\n";
    // One page in three gets a refresh. Path may end in "a b.htm", and the unquoted URL after
    // "URL=" runs to the value's end, so the space stays in it.
    if (Pick(3) == 0) {
      page += "<" + Cased("meta") + " " + Cased("http-equiv") + "=\"Refresh\" " + Cased("content") +
              "=\"" + std::to_string(Pick(10)) + "; URL=" + Path() + "\">\n";
    }
    // SourceOf takes href on any element, so the stylesheet's href counts as a link of kind href.
    page += "<link rel=stylesheet" + Attribute("href", Path()) + ">\n</head>\n<" + Cased("body") +
            ">\n";
    for (int block = 0; block < 40; ++block) page += Block();
    page += "</body></html>\n";
    // Half the pages turn every LF, including those inside values, into CRLF. Lines end at LF
    // only, so the link lines do not change.
    if (Pick(2) == 0) {
      std::string crlf;
      for (char c : page) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      page = crlf;
    }
    return page;
  }

 private:
  // Returns a number from 0 to n-1; n must not be zero.
  std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

  // Style 0 keeps the name lower case, 1 makes it all upper and 2 capitalises the first letter:
  // "http-equiv" becomes "http-equiv", "HTTP-EQUIV" or "Http-equiv". toupper leaves '-' as it is.
  std::string Cased(std::string_view name) {
    std::string cased(name);
    const std::uint32_t style = Pick(3);
    for (std::size_t i = 0; i < cased.size(); ++i) {
      if (style == 1 || (style == 2 && i == 0))
        cased[i] = static_cast<char>(std::toupper(cased[i]));
    }
    return cased;
  }

  // Of the names, only "Page" ends in 'e', so only it gets a number and ".htm", e.g.
  // "../docs/Page42.htm". One path in five gets a fragment.
  std::string Path() {
    std::string path;
    for (std::uint32_t up = Pick(4); up > 0; --up) path += "../";
    const char* folders[] = {"", "docs/", "Images/", "api/std/"};
    const char* names[] = {"index.html", "Page", "struct.Vec.html", "pic.GIF", "a b.htm"};
    path += folders[Pick(4)];
    path += names[Pick(5)];
    if (path.back() == 'e') path += std::to_string(Pick(100)) + ".htm";
    if (Pick(5) == 0) path += "#Section" + std::to_string(Pick(9));
    return path;
  }

  // A line break may come before '=', but after it only "" or " " can, since after picks from the
  // first two blanks.
  std::string Attribute(std::string_view name, const std::string& value) {
    const std::string blanks[] = {"", " ", "\n  "};
    const std::string before = blanks[Pick(3)];
    const std::string after = blanks[Pick(2)];
    std::string written = " " + Cased(name) + before + "=" + after;
    // An unquoted value is written only when it holds none of these characters, each of which
    // would end or change it. "a b.htm" holds a space, so it is always quoted.
    const bool plain = value.find_first_of(" \"'=<>`&") == std::string::npos && !value.empty();
    // Case 0 double-quotes, case 1 single-quotes and the default, reached only for plain values,
    // leaves the value bare.
    switch (Pick(plain ? 3 : 2)) {
      case 0:
        return written + "\"" + value + "\"";
      case 1:
        return written + "'" + value + "'";
      default:
        return written + value;
    }
  }

  // Gives one href link per call, with random case on both the start and end tag.
  std::string Link() {
    return "<" + Cased("a") + Attribute("href", Path()) + ">Link " + std::to_string(Pick(99)) +
           "</" + Cased("a") + ">";
  }

  // Fifteen cases are listed, and the default catches the sixteenth value of Pick(16). Several
  // cases add no link at all.
  std::string Block() {
    switch (Pick(16)) {
      case 0: {
        std::string line = "<p>";
        for (std::uint32_t n = 2 + Pick(6); n > 0; --n) line += Link() + " | ";
        return line + "</p>\n";
      }
      case 1:
        return "<" + Cased("img") + Attribute("src", Path()) + " alt=\"A picture\" width=10>\n";
      // The value holds LF, which the URL preparation removes. The judge gives the link the
      // value's first line, and the written URL reads "../long/Nfolder/page.htm".
      case 2:
        return "<a\n  class=\"struct\"\n  href=\"../long/" + std::to_string(Pick(9)) +
               "\nfolder/page.htm\"\n>Over lines</a>\n";
      // Markup inside JavaScript strings and a template literal is script text, so none of it is a
      // link.
      case 3:
        return "<script>\nvar s = \"<a class=\\\"struct\\\" "
               "href=\\\"struct.Vec.html\\\">Vec</a>\";\n"
               "for (const f of files) { h += `<link rel=\"preload\" "
               "href=\"../static.files/${f}\">`; }\n"
               "if (a < b && c > d) { document.write('<img src=\"no.gif\">'); }\n</script>\n";
      // The escaped "<\/script>" inside the comment-like opening keeps the script open until its
      // real end tag.
      case 4:
        return "<script><!--\ndocument.write(\"<script "
               "src='x.js'><\\/script>\");\n//--></script>\n";
      case 5:
        return "<style>\n/* <a href=\"nope.htm\"> */ a[href=\"x\"] { color: red; }\n</style>\n";
      // The comment wraps a real Link, so that href counts neither.
      case 6:
        return "<!-- old: <a href=\"gone.htm\">gone</a>\n" + Link() + " -->\n";
      case 7:
        return "<textarea name=t>\n<a href=\"ta.htm\">not a link</a>\n</textarea>\n";
      // The value has no references, so each candidate gets its own line; "a-400.png" stands on
      // the line after the tag.
      case 8:
        return "<" + Cased("img") + Attribute("src", "a.png") + " " + Cased("srcset") +
               "=\"a-2x.png 2x, " + Path() + " 3x,\n   a-400.png 400w\">\n";
      case 9:
        // SrcsetUrls skips commas inside parentheses in a descriptor, so "(min-width: 10px)" does
        // not split a candidate.
        return "<picture><source srcset=\"x.webp 1x, y.webp (min-width: 10px) 2x\"><img src=y.png>"
               "</picture>\n";
      // The unclosed quote makes the href run to the next double quote, taking in "<p title=". The
      // … bytes are valid UTF-8, so they raise no kMisreadBytes.
      case 10:
        return "<a href=\"open.htm>never closed</a>\n<p title=\"x\">\xE2\x80\xA6<a "
               "href=\"utf.htm\">utf</a></p>\n" +
               Link() + "\n";
      // This mixes references with and without semicolons. As "&copy=" in the tricky rows shows, a
      // name without a semicolon followed by '=' stays literal in a value.
      case 11:
        return "<a href=\"search.htm?q=a&amp;lang=en&amp&not=1&copy=2&#47;x&#x2F;y&#47x&not;\">"
               "Search</a>\n";
      // The video gives poster and src links and the object gives a data link, in the order they
      // are written.
      case 12:
        return "<video" + Attribute("poster", Path()) + Attribute("src", "v.mp4") +
               "></video><object" + Attribute("data", Path()) +
               " type=\"image/svg+xml\"></object>\n";
      // Both the noscript's img and the template's link count as links, as the tricky row with
      // <noscript> and <template> expects.
      case 13:
        return "<noscript><img src=\"pixel.gif\"></noscript><template>" + Link() + "</template>\n";
      // The iframe's content is raw text, so only its src counts and the fallback href does not.
      case 14:
        return "<table>\n<tr><td>" + Link() +
               "</td><td><iframe src=frame.htm><a "
               "href=fallback.htm></iframe></td></tr>\n</table>\n";
      default:
        return "<ul>\n<li>" + Link() + "\n<li>" + Link() + "\n</ul>\n";
    }
  }

  // The only state the maker keeps: each Pick draws from it, so the order of calls decides the
  // page.
  std::mt19937 random_;
};

// ASSERT stops at the first failing seed. Forty blocks plus the stylesheet's href should give at
// least 40 links; fewer would mean the maker left links out.
TEST(LinkScannerJudgeTest, ListsWhatTheParserListsOnGeneratedPages) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const std::string page = PageMaker(seed).Page();
    const JudgedPage judged = JudgePage(page);
    ASSERT_FALSE(judged.difference) << "seed " << seed;
    ASSERT_GE(judged.links.size(), 40u) << "seed " << seed;
    ExpectScannerAgrees(page, "generated page, seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace quorvel::testing
