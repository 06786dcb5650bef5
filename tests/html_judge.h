#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/link_scanner.h"

/// An HTML5 parser as the judge of the link scanner: the link attributes a
/// browser without scripts finds in a page, read from the parsed tree.
namespace quorvel::testing {

/// One link of the page as the parser reads it.
struct JudgedLink {
  LinkSource source = LinkSource::kHref;
  /// The value as the page means it: references decoded, NUL as U+FFFD, then
  /// outer bytes 0x00-0x20 and inner TAB, LF and CR removed, as a URL parser
  /// prepares it.
  std::string written;
  /// 1-based line of the value (of a srcset candidate's own text where the
  /// value holds no references); lines end at LF only.
  std::int64_t line = 0;
  /// False for a srcset candidate whose value holds references or NULs: the
  /// judge cannot tell which line of the value it stands on, so its line is
  /// not compared.
  bool line_known = true;
  /// Byte offset of the attribute's value in the page (its opening quote, if
  /// quoted; its name when it has no value).
  std::size_t offset = 0;
};

/// Where the parser's tree cannot judge a scanner that reads tags as the
/// tokenizer emits them, or where this parser reads otherwise than a browser.
enum class Difference {
  /// Tree construction ignored a start tag with its attributes: a second
  /// <html>, <body> or <head>, table parts outside a table, tags inside
  /// <select>, tags in or after a <frameset> (which also drops a body before
  /// it), a <form> in a form, <isindex> (rewritten by an older standard).
  kDroppedTag,
  /// Tree construction renamed the element: <image> becomes <img>.
  kRenamedTag,
  /// Inside <svg> and <math> a <style>, <script>, <title> (and the other
  /// names of raw text) holds markup: where such an element holds a '<' or is
  /// not closed by its own end tag, the tokenizer alone reads otherwise.
  kForeignContent,
  /// <![CDATA[ inside <svg> and <math> opens text running to "]]>". This
  /// parser can abort on one inside a table, so it never sees one: the judge
  /// reads each as the bogus comment it is elsewhere, and stops comparing at
  /// one in foreign content or in a link value.
  kCdataSection,
  /// Bytes this parser reads otherwise than a browser: in a link value,
  /// bytes that are not UTF-8, controls other than blanks and noncharacters,
  /// which it replaces with U+FFFD where a browser keeps what the page's
  /// encoding makes of them; in a tag, a NUL that begins an attribute name,
  /// which it drops where a browser reads U+FFFD; a numeric reference past
  /// U+10FFFF whose number its 32-bit arithmetic wraps below it, where a
  /// browser reads U+FFFD.
  kMisreadBytes,
};

struct DifferenceAt {
  Difference kind = Difference::kDroppedTag;
  std::size_t offset = 0;
  std::int64_t line = 0;
};

struct JudgedPage {
  /// Every link, in the order the values stand.
  std::vector<JudgedLink> links;
  /// The first difference; from there on the lists are not compared.
  std::optional<DifferenceAt> difference;
};

JudgedPage JudgePage(std::string_view page);

const char* DifferenceName(Difference kind);

/// The scanner's links of a page, less those of a tag the page ends inside:
/// a browser drops that tag, while a run, reading line by line, has listed
/// them already (the one difference the comparison leaves to the caller).
std::vector<PageLink> ScanWithoutOpenTag(std::string_view page);

/// Empty when `scanned` lists exactly the judge's links that stand before its
/// first difference (all of them when there is none) and no other link on the
/// lines before it; otherwise a readable account of where the lists part.
std::string CompareWithJudge(const JudgedPage& judged, const std::vector<PageLink>& scanned);

}  // namespace quorvel::testing
