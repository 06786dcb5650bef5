#include "html_judge.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>

namespace quorvel::testing {
namespace {

bool IsAsciiWhitespace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

/// What a URL parser does to a value before reading it.
std::string PrepareUrl(std::string_view value) {
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!value.empty() && c0_or_space(value.front())) value.remove_prefix(1);
  while (!value.empty() && c0_or_space(value.back())) value.remove_suffix(1);
  std::string url;
  for (char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  }
  return url;
}

struct Candidate {
  std::string_view url;
  std::size_t offset = 0;  ///< in the srcset value
};

/// The candidate URLs of a srcset value. Descriptors are not checked: a link
/// checker wants the URL of a candidate a browser would skip for a bad one.
std::vector<Candidate> SrcsetUrls(std::string_view value) {
  std::vector<Candidate> urls;
  std::size_t i = 0;
  for (;;) {
    while (i < value.size() && (IsAsciiWhitespace(value[i]) || value[i] == ',')) ++i;
    if (i == value.size()) return urls;
    const std::size_t start = i;
    while (i < value.size() && !IsAsciiWhitespace(value[i])) ++i;
    std::string_view url = value.substr(start, i - start);
    if (url.back() == ',') {
      while (url.back() == ',') url.remove_suffix(1);
    } else {
      bool in_parentheses = false;
      for (; i < value.size(); ++i) {
        if (value[i] == '(' || value[i] == ')') {
          in_parentheses = value[i] == '(';
        } else if (value[i] == ',' && !in_parentheses) {
          ++i;
          break;
        }
      }
    }
    urls.push_back({url, start});
  }
}

/// The URL a meta refresh's content names, if any, as a browser's declarative
/// refresh reads it.
std::optional<std::string_view> RefreshUrl(std::string_view content) {
  std::size_t i = 0;
  const auto skip_whitespace = [&] {
    while (i < content.size() && IsAsciiWhitespace(content[i])) ++i;
  };
  const auto at = [&](char lower) { return i < content.size() && AsciiLower(content[i]) == lower; };
  skip_whitespace();
  const std::size_t time = i;
  while (i < content.size() && IsAsciiDigit(content[i])) ++i;
  if (i == time && !at('.')) return std::nullopt;
  while (i < content.size() && (IsAsciiDigit(content[i]) || content[i] == '.')) ++i;
  if (i == content.size()) return std::nullopt;
  if (!IsAsciiWhitespace(content[i]) && !at(';') && !at(',')) return std::nullopt;
  skip_whitespace();
  if (at(';') || at(',')) ++i;
  skip_whitespace();
  if (i == content.size()) return std::nullopt;

  // A "url" not followed by '=' is the start of the URL itself.
  const std::string_view rest = content.substr(i);
  if (at('u')) {
    ++i;
    if (!at('r')) return rest;
    ++i;
    if (!at('l')) return rest;
    ++i;
    skip_whitespace();
    if (!at('=')) return rest;
    ++i;
    skip_whitespace();
  }
  if (at('"') || at('\'')) {
    const char quote = content[i++];
    const std::string_view quoted = content.substr(i);
    return quoted.substr(0, quoted.find(quote));
  }
  return content.substr(i);
}

/// True when `text` holds a numeric reference past U+10FFFF whose number
/// this parser's 32-bit arithmetic wraps into a code point it then decodes.
bool HoldsWrappingNumber(std::string_view text) {
  for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    std::uint64_t number = 0;  // saturates just past U+10FFFF
    std::uint32_t wrapped = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) &&
           (hex || IsAsciiDigit(text[i]));
         ++i) {
      const char c = text[i];
      const std::uint32_t digit = IsAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
      number = std::min<std::uint64_t>(number * (hex ? 16 : 10) + digit, 0x110000);
      wrapped = wrapped * (hex ? 16u : 10u) + digit;
    }
    if (number > 0x10FFFF && static_cast<std::int32_t>(wrapped) <= 0x10FFFF) return true;
  }
  return false;
}

/// True when the parser turns some of `text` into U+FFFD where a browser
/// keeps it: it decodes as strict UTF-8 and, as an older standard said,
/// replaces controls other than blanks and noncharacters (NUL it replaces as
/// browsers do).
bool HoldsMisreadBytes(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if ((lead < 0x20 && lead != 0 && !IsAsciiWhitespace(text[i])) || lead == 0x7F) {
        return true;
      }
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0xC2 || lead > 0xF4) return true;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (i + length > text.size()) return true;
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return true;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point <= 0x9F || (code_point >= 0xFDD0 && code_point <= 0xFDEF) ||
        (code_point & 0xFFFE) == 0xFFFE) {
      return true;
    }
    i += length;
  }
  return false;
}

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// The names of raw text and RCDATA elements, whose content the tokenizer
/// reads as text when they are HTML elements.
bool NamesTextElement(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_PLAINTEXT:
      return true;
    default:
      return false;
  }
}

bool HoldsText(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
         NamesTextElement(node.v.element.tag);
}

/// The element a start or end tag names, as the tree would call it.
GumboTag WrittenTag(std::string_view tag) {
  std::size_t begin = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  std::size_t end = begin;
  while (end < tag.size() && !IsAsciiWhitespace(tag[end]) && tag[end] != '/' && tag[end] != '>') {
    ++end;
  }
  return gumbo_tagn_enum(tag.data() + begin, static_cast<unsigned int>(end - begin));
}

/// One parse of the page and what the judge reads from its tree.
class TreeReader {
 public:
  explicit TreeReader(std::string_view page) : parsed_(page) {
    for (std::size_t i = parsed_.find(kCdata); i != std::string::npos;
         i = parsed_.find(kCdata, i + 1)) {
      parsed_[i + 2] = '-';
      cdata_.push_back(i);
    }
    page_ = parsed_;
    for (std::size_t i = page.find('\n'); i != std::string_view::npos; i = page.find('\n', i + 1)) {
      line_ends_.push_back(i);
    }
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, page_.data(), page_.size());
    // Explicit, since fuzzed pages nest deeply.
    std::vector<const GumboNode*> stack{output->document};
    while (!stack.empty()) {
      const GumboNode* node = stack.back();
      stack.pop_back();
      const GumboVector* children = nullptr;
      if (node->type == GUMBO_NODE_DOCUMENT) {
        children = &node->v.document.children;
      } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        ReadElement(*node);
        children = &node->v.element.children;
      } else if (node->type == GUMBO_NODE_COMMENT || HoldsText(*node->parent)) {
        Cover(node->v.text.original_text);
        const GumboNode& parent = *node->parent;
        if (node->type == GUMBO_NODE_COMMENT && parent.type == GUMBO_NODE_ELEMENT &&
            parent.v.element.tag_namespace != GUMBO_NAMESPACE_HTML &&
            std::binary_search(cdata_.begin(), cdata_.end(),
                               OffsetOf(node->v.text.original_text))) {
          Note(Difference::kCdataSection, OffsetOf(node->v.text.original_text));
        }
      }
      for (unsigned int i = children != nullptr ? children->length : 0; i > 0; --i) {
        stack.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
      }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    std::stable_sort(links_.begin(), links_.end(),
                     [](const JudgedLink& a, const JudgedLink& b) { return a.offset < b.offset; });
  }
  TreeReader(const TreeReader&) = delete;
  TreeReader& operator=(const TreeReader&) = delete;

  std::int64_t LineAt(std::size_t offset) const {
    return 1 + std::distance(line_ends_.begin(),
                             std::lower_bound(line_ends_.begin(), line_ends_.end(), offset));
  }

  /// The first '<' and ASCII letter (a start tag to the tokenizer) outside
  /// every tag, comment and raw text the tree kept.
  std::optional<std::size_t> FirstDroppedTag() {
    std::sort(covered_.begin(), covered_.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::size_t covered_to = 0;
    auto span = covered_.begin();
    for (std::size_t i = page_.find('<'); i != std::string_view::npos; i = page_.find('<', i + 1)) {
      for (; span != covered_.end() && span->begin <= i; ++span) {
        covered_to = std::max(covered_to, span->end);
      }
      if (i >= covered_to && i + 1 < page_.size() && IsAsciiLetter(page_[i + 1])) return i;
    }
    return std::nullopt;
  }

  std::vector<JudgedLink>& links() { return links_; }
  std::optional<DifferenceAt>& difference() { return difference_; }

  void Note(Difference kind, std::size_t offset) {
    if (!difference_ || offset < difference_->offset) difference_ = {kind, offset, LineAt(offset)};
  }

 private:
  std::size_t OffsetOf(const GumboStringPiece& piece) const {
    return static_cast<std::size_t>(piece.data - page_.data());
  }

  void Cover(const GumboStringPiece& piece) {
    if (piece.length > 0) covered_.push_back({OffsetOf(piece), OffsetOf(piece) + piece.length});
  }

  void ReadElement(const GumboNode& node) {
    const GumboElement& element = node.v.element;
    Cover(element.original_tag);
    Cover(element.original_end_tag);
    // Copies the tree makes of an open formatting element (an <a> reopened in
    // the next paragraph) carry the attributes of the tag they copy.
    if ((node.parse_flags & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                             GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) != 0) {
      return;
    }
    const std::size_t tag_offset = element.start_pos.offset;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) {
      if (NamesTextElement(element.tag) && !HoldsPlainText(element)) {
        Note(Difference::kForeignContent, tag_offset);
      }
    } else if (element.original_tag.length > 0 &&
               WrittenTag({element.original_tag.data, element.original_tag.length}) !=
                   element.tag) {
      Note(Difference::kRenamedTag, tag_offset);
    }
    NoteNulOutsideValues(element);
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
      const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
      if (attribute.attr_namespace != GUMBO_ATTR_NAMESPACE_NONE) continue;
      if (const std::optional<LinkSource> source = SourceOf(element, attribute.name)) {
        ReadLink(*source, attribute);
      }
    }
  }

  void NoteNulOutsideValues(const GumboElement& element) {
    const std::string_view tag(element.original_tag.data, element.original_tag.length);
    for (std::size_t i = tag.find('\0'); i != std::string_view::npos; i = tag.find('\0', i + 1)) {
      const std::size_t offset = OffsetOf(element.original_tag) + i;
      bool in_value = false;
      for (unsigned int k = 0; k < element.attributes.length; ++k) {
        const auto& value =
            static_cast<const GumboAttribute*>(element.attributes.data[k])->original_value;
        in_value = in_value || (value.length > 0 && offset >= OffsetOf(value) &&
                                offset < OffsetOf(value) + value.length);
      }
      if (!in_value) return Note(Difference::kMisreadBytes, offset);
    }
  }

  /// True when the element's source holds no markup and its own end tag
  /// closes it, so reading it as raw text ends where the tree ends it.
  bool HoldsPlainText(const GumboElement& element) const {
    const GumboStringPiece& end_tag = element.original_end_tag;
    if (element.tag == GUMBO_TAG_PLAINTEXT || element.original_tag.length == 0 ||
        end_tag.length == 0 || WrittenTag({end_tag.data, end_tag.length}) != element.tag) {
      return false;
    }
    const std::size_t begin = OffsetOf(element.original_tag) + element.original_tag.length;
    const std::size_t end = OffsetOf(end_tag);
    return begin <= end && page_.substr(begin, end - begin).find('<') == std::string_view::npos;
  }

  static std::optional<LinkSource> SourceOf(const GumboElement& element, std::string_view name) {
    const GumboTag tag = element.tag;
    if (name == "href") return LinkSource::kHref;
    if (name == "src") return LinkSource::kSrc;
    if (name == "srcset" && (tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_SOURCE)) {
      return LinkSource::kSrcset;
    }
    if (name == "poster" && tag == GUMBO_TAG_VIDEO) return LinkSource::kPoster;
    if (name == "data" && tag == GUMBO_TAG_OBJECT) return LinkSource::kObjectData;
    if (name == "content" && tag == GUMBO_TAG_META) {
      const GumboAttribute* equiv = gumbo_get_attribute(&element.attributes, "http-equiv");
      if (equiv != nullptr && EqualsIgnoreCase(equiv->value, "refresh")) {
        return LinkSource::kMetaRefresh;
      }
    }
    return std::nullopt;
  }

  void ReadLink(LinkSource source, const GumboAttribute& attribute) {
    // This parser can give a value that ends at the end of the page a length
    // past it; the page's own bytes are all there is.
    std::size_t value_at = OffsetOf(attribute.original_value);
    std::string_view raw = value_at > page_.size() ? std::string_view()
                                                   : std::string_view(page_).substr(
                                                         value_at, attribute.original_value.length);
    // A value that opens with a character reference has, for this parser,
    // an empty source text where it ends: it starts after the name's "=".
    if (raw.empty() && attribute.value[0] != '\0' && value_at <= page_.size()) {
      const auto blank = [&](std::size_t i) {
        return i < page_.size() && IsAsciiWhitespace(page_[i]);
      };
      std::size_t start = OffsetOf(attribute.original_name) + attribute.original_name.length;
      while (blank(start)) ++start;
      if (start < page_.size() && page_[start] == '=') ++start;
      while (blank(start)) ++start;
      if (start < value_at) {
        raw = std::string_view(page_).substr(start, value_at - start);
        value_at = start;
      }
    }
    // A name without a value has no value position.
    const std::size_t offset = raw.empty() ? OffsetOf(attribute.original_name) : value_at;
    const std::int64_t line = LineAt(offset);
    if (HoldsMisreadBytes(raw) || HoldsWrappingNumber(raw)) Note(Difference::kMisreadBytes, offset);
    const auto cdata = std::lower_bound(cdata_.begin(), cdata_.end(), offset);
    if (cdata != cdata_.end() && *cdata < offset + raw.size()) {
      Note(Difference::kCdataSection, offset);
    }

    const std::string_view value = attribute.value;
    if (source == LinkSource::kMetaRefresh) {
      const std::optional<std::string_view> url = RefreshUrl(value);
      if (url && !PrepareUrl(*url).empty()) {
        // The URL's own line: the value's, moved down by the line breaks
        // before its first character a URL keeps, when the value is its
        // source text.
        const auto kept = std::find_if(url->begin(), url->end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 0x20; });
        const std::string_view before =
            value.substr(0, static_cast<std::size_t>(url->data() - value.data()) +
                                static_cast<std::size_t>(kept - url->begin()));
        // The parser turns every CR into a line break; only LF ends a line here.
        const bool plain =
            raw.find_first_of(std::string_view("&\0\r", 3)) == std::string_view::npos;
        const auto breaks = std::count(before.begin(), before.end(), '\n');
        links_.push_back({source, PrepareUrl(*url), line + breaks, plain, offset});
      }
    } else if (source == LinkSource::kSrcset) {
      ReadSrcset(raw, value, offset, line);
    } else {
      links_.push_back({source, PrepareUrl(value), line, true, offset});
    }
  }

  void ReadSrcset(std::string_view raw, std::string_view value, std::size_t offset,
                  std::int64_t line) {
    const std::vector<Candidate> candidates = SrcsetUrls(value);
    // Without references (and NULs) the value is its source text but for line
    // ends, which split candidates alike, so each candidate has its own line.
    std::vector<Candidate> written;
    std::size_t inner = offset;
    if (raw.find_first_of(std::string_view("&\0", 2)) == std::string_view::npos) {
      if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
        raw = raw.substr(1, raw.size() - 2);
        ++inner;
      }
      written = SrcsetUrls(raw);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      std::string url = PrepareUrl(candidates[i].url);
      if (url.empty()) continue;
      const std::int64_t own_line =
          written.size() == candidates.size() ? LineAt(inner + written[i].offset) : line;
      links_.push_back({LinkSource::kSrcset, std::move(url), own_line,
                        written.size() == candidates.size(), offset});
    }
  }

  static constexpr std::string_view kCdata = "<![CDATA[";

  // This parser can abort on a CDATA section inside a table (an assertion in
  // its table code), so it reads a copy where each "<![" is "<!-", a bogus
  // comment as "<![CDATA[" is outside foreign content, of the same length.
  std::string parsed_;
  std::vector<std::size_t> cdata_;
  std::string_view page_;
  std::vector<std::size_t> line_ends_;
  std::vector<Span> covered_;
  std::vector<JudgedLink> links_;
  std::optional<DifferenceAt> difference_;
};

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Describe(std::int64_t line, LinkSource source, std::string_view written) {
  return "line " + std::to_string(line) + " " + LinkSourceName(source) + " " + Quoted(written);
}

}  // namespace

JudgedPage JudgePage(std::string_view page) {
  TreeReader reader(page);
  if (const std::optional<std::size_t> dropped = reader.FirstDroppedTag()) {
    // A tag still open at the end is dropped by the tokenizer, as the scanner
    // must drop it: closed, it would stand in the tree.
    const std::string closed = std::string(page) + "\"'>";
    if (TreeReader(closed).FirstDroppedTag() == dropped) {
      reader.Note(Difference::kDroppedTag, *dropped);
    }
  }
  return {std::move(reader.links()), reader.difference()};
}

const char* DifferenceName(Difference kind) {
  switch (kind) {
    case Difference::kDroppedTag:
      return "a start tag the tree drops";
    case Difference::kRenamedTag:
      return "a tag the tree renames";
    case Difference::kForeignContent:
      return "<svg> or <math> content read otherwise";
    case Difference::kCdataSection:
      return "a CDATA section in <svg>, <math> or a link value";
    case Difference::kMisreadBytes:
      return "bytes the parser misreads";
  }
  return "?";
}

std::string CompareWithJudge(const JudgedPage& judged, const std::vector<PageLink>& scanned) {
  const std::vector<JudgedLink>& links = judged.links;
  std::size_t compared = links.size();
  if (judged.difference) {
    compared =
        static_cast<std::size_t>(std::find_if(links.begin(), links.end(),
                                              [&](const JudgedLink& link) {
                                                return link.offset >= judged.difference->offset;
                                              }) -
                                 links.begin());
  }
  const auto same = [&](std::size_t i) {
    return i < compared && i < scanned.size() && links[i].source == scanned[i].found.source &&
           links[i].written == scanned[i].found.written &&
           (links[i].line == scanned[i].line || !links[i].line_known);
  };
  std::size_t agree = 0;
  while (same(agree)) ++agree;
  const bool extra_before_difference = judged.difference && scanned.size() > compared &&
                                       scanned[compared].line < judged.difference->line;
  if (agree == compared &&
      (judged.difference ? !extra_before_difference : scanned.size() == compared)) {
    return {};
  }

  std::string report =
      "The scanner and the HTML5 parser part at link " + std::to_string(agree + 1) + ":\n";
  for (std::size_t i = agree >= 2 ? agree - 2 : 0; i < agree; ++i) {
    report += "  both     " + Describe(links[i].line, links[i].source, links[i].written) + "\n";
  }
  constexpr std::size_t kShown = 4;
  for (std::size_t i = agree; i < std::min(compared, agree + kShown); ++i) {
    report += "  parser   " + Describe(links[i].line, links[i].source, links[i].written) + "\n";
  }
  if (agree == compared) report += "  parser   (no more links)\n";
  for (std::size_t i = agree; i < std::min(scanned.size(), agree + kShown); ++i) {
    const PageLink& link = scanned[i];
    report += "  scanner  " + Describe(link.line, link.found.source, link.found.written) + "\n";
  }
  if (agree == scanned.size()) report += "  scanner  (no more links)\n";
  if (judged.difference) {
    report += "  (compared before line " + std::to_string(judged.difference->line) + ", where " +
              DifferenceName(judged.difference->kind) + " begins)\n";
  }
  return report;
}

std::vector<PageLink> ScanWithoutOpenTag(std::string_view page) {
  std::size_t of_open_tag = 0;
  std::vector<PageLink> links = ScanPageLinks(page, &of_open_tag);
  links.resize(links.size() - of_open_tag);
  return links;
}

}  // namespace quorvel::testing
