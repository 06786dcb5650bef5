/*
 * Reads href and src attributes out of HTML one line at a time, as a browser would tokenize them.
 * Scanning stays inside tags, skips quoted values and carries an open tag or quote across lines in
 * ScanState. Each value found is decoded, trimmed and lower-cased, and the original casing is kept
 * alongside. The helpers at the end classify links as local or not and cut off their query and
 * fragment.
 */
#include "optimizer/link_scanner.h"

#include <cstdint>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  // OR-ing 0x20 folds 'A'-'F' to lower case before subtracting; for example 'C' (0x43) becomes
  // 'c', giving 12.
  return (c | 0x20) - 'a' + 10;
}

void AppendUtf8(std::uint32_t code, std::string& out) {
  // Code points a browser would not accept become U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// Decodes the numeric reference at text[at] ("&#...;"); the length taken,
/// or 0 when it is not one.
std::size_t DecodeNumericReference(std::string_view text, std::size_t at, std::string& out) {
  // Skips "&#".
  std::size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits_start = i;
  std::uint32_t code = 0;
  while (i < text.size() && (hex ? IsHexDigit(text[i]) : IsAsciiDigit(text[i]))) {
    // Accumulation stops once the value passes 0x10FFFF, so the uint32 cannot overflow. The
    // remaining digits are still consumed, and the result is then replaced with U+FFFD.
    if (code <= 0x10FFFF)
      code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(text[i]));
    ++i;
  }
  // A reference with no digits, no ';' or that reaches the end is not taken, so "&#;" is left to
  // the caller as literal text.
  if (i == digits_start || i >= text.size() || text[i] != ';') return 0;
  AppendUtf8(code, out);
  // The count covers "&#", an optional 'x', the digits and ';'. For "&#47;" at 0, i stops at 4 and
  // the result is 5.
  return i + 1 - at;
}

std::string_view TrimAsciiBlanks(std::string_view text) {
  while (!text.empty() && IsHtmlBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHtmlBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// The attribute whose name starts at `at` (already matched), or nullopt;
/// `resume` receives where scanning goes on.
std::optional<FoundAttribute> ReadAttribute(std::string_view line, std::size_t at,
                                            std::size_t name_length, std::size_t* resume,
                                            char* open_quote) {
  *resume = at + name_length;
  std::size_t i = at + name_length;
  while (i < line.size() && IsHtmlBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != '=') return std::nullopt;
  ++i;
  while (i < line.size() && IsHtmlBlank(line[i])) ++i;

  FoundAttribute found;
  if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
    // Only the same quote character closes the value, so 'say "hi"' keeps its inner quotes.
    const auto close = line.find(line[i], i + 1);
    if (close == std::string_view::npos) {
      // No link, but the value goes on: the next line starts inside it.
      *open_quote = line[i];
      *resume = line.size();
      return std::nullopt;
    }
    // The offset points past the opening quote; the length excludes both quotes.
    found.offset = i + 1;
    found.length = close - i - 1;
    *resume = close + 1;
  } else {
    std::size_t end = i;
    while (end < line.size() && !IsHtmlBlank(line[end]) && line[end] != '>') ++end;
    found.offset = i;
    found.length = end - i;
    *resume = end;
  }
  // References are decoded before trimming, then `written` keeps the case and `link` is
  // lower-cased, so " A.htm?x=1&amp;Y=2 " gives "a.htm?x=1&y=2".
  const std::string decoded = DecodeCharacterReferences(line.substr(found.offset, found.length));
  found.written = std::string(TrimAsciiBlanks(decoded));
  found.link = ToLowerAscii(found.written);
  return found;
}

bool StartsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view word) {
  // The size check keeps substr from running past the end when fewer than word.size() bytes
  // remain.
  return text.size() - at >= word.size() &&
         EqualsIgnoreCaseAscii(text.substr(at, word.size()), word);
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  static constexpr struct {
    std::string_view name;
    char value;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of text without '&' are appended in one piece.
    if (text[i] != '&') {
      const auto next = text.find('&', i);
      const auto end = next == std::string_view::npos ? text.size() : next;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    std::size_t taken = 0;
    // Named references match in any letter case, so "&QUOT;" decodes to '"'.
    if (i + 1 < text.size() && text[i + 1] == '#') {
      taken = DecodeNumericReference(text, i, out);
    } else {
      for (const auto& named : kNamed) {
        if (StartsWithIgnoreCase(text, i, named.name)) {
          out += named.value;
          taken = named.name.size();
          break;
        }
      }
    }
    // An unrecognized reference costs just its '&', and scanning resumes on the next byte, so
    // "&bogus;" stays as written.
    if (taken == 0) {
      out += '&';
      taken = 1;
    }
    i += taken;
  }
  return out;
}

std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line, ScanState& state) {
  std::vector<FoundAttribute> found;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    // While a quoted value is open, everything up to its closing quote is skipped. If the quote
    // does not close on this line, the whole rest of the line is inside the value.
    if (state.quote != '\0') {
      // The rest of a quoted value that began on an earlier line.
      const auto close = line.find(state.quote, i);
      if (close == std::string_view::npos) return found;
      state.quote = '\0';
      i = close + 1;
      continue;
    }
    if (!state.in_tag) {
      const auto open = line.find('<', i);
      if (open == std::string_view::npos) return found;
      i = open + 1;
      // Only '<' followed by a letter or '/' opens a tag, so "a < b" and "<!DOCTYPE" do not.
      if (i < n && (IsAsciiLetter(line[i]) || line[i] == '/')) state.in_tag = true;
      continue;
    }
    const char c = line[i];
    if (c == '>') {
      state.in_tag = false;
      ++i;
      continue;
    }
    // Quoted values not belonging to href or src are skipped whole, so words inside them such as
    // class="src x" are not taken for names.
    if (c == '"' || c == '\'') {
      state.quote = c;
      ++i;
      continue;
    }
    // A name must start the line, as in a tag continued from an earlier line, or follow a blank or
    // a quote, as in alt="x"src=. So "data-src" does not match.
    const bool boundary =
        i == 0 || IsHtmlBlank(line[i - 1]) || line[i - 1] == '"' || line[i - 1] == '\'';
    // OR-ing 0x20 folds 'H' and 'S' so that one check covers both cases.
    const char lower = static_cast<char>(c | 0x20);
    if (boundary && (lower == 'h' || lower == 's')) {
      const bool href = StartsWithIgnoreCase(line, i, "href");
      const bool src = !href && StartsWithIgnoreCase(line, i, "src");
      if (href || src) {
        std::size_t resume = i + 1;
        if (auto attribute = ReadAttribute(line, i, href ? 4 : 3, &resume, &state.quote)) {
          attribute->attribute = href ? LinkAttribute::kHref : LinkAttribute::kSrc;
          attribute->source = href ? LinkSource::kHref : LinkSource::kSrc;
          found.push_back(std::move(*attribute));
        }
        // Resumes after the value; if no '=' followed, resumes after the name.
        i = resume;
        continue;
      }
    }
    ++i;
  }
  return found;
}

std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line) {
  ScanState state;
  return ScanLinkAttributes(line, state);
}

std::vector<PageLink> ScanPageLinks(std::string_view page) {
  std::vector<PageLink> links;
  // One state for the whole page lets tags and quoted values span lines.
  ScanState state;
  std::int64_t n = 0;
  ForEachLine(page, [&](const TextLine& line) {
    ++n;
    for (FoundAttribute& found : ScanLinkAttributes(line.text, state)) {
      const std::int64_t line_number = n - found.lines_before;
      links.push_back({std::move(found), line_number});
    }
  });
  return links;
}

std::optional<FoundAttribute> FirstLinkAttribute(LinkAttribute attribute, std::string_view line) {
  // Scans with fresh state, as if the line started outside any tag.
  for (FoundAttribute& found : ScanLinkAttributes(line)) {
    if (found.attribute == attribute) return std::move(found);
  }
  return std::nullopt;
}

std::string QuotedAttrValue(std::string_view attribute, std::string_view line) {
  // Any name other than "src", in any case, selects href.
  const auto kind =
      EqualsIgnoreCaseAscii(attribute, "src") ? LinkAttribute::kSrc : LinkAttribute::kHref;
  auto found = FirstLinkAttribute(kind, line);
  return found ? std::move(found->link) : std::string();
}

bool HasUrlScheme(std::string_view link) {
  // A scheme starts with a letter, then letters, digits, '+', '-' or '.'. For "svn+ssh:repo", i
  // stops at 7 on ':', so the result is true; for "c:/x", i stops at 1, below 2, so it is a drive.
  if (link.empty() || !IsAsciiLetter(link[0])) return false;
  std::string_view::size_type i = 1;
  while (i < link.size() && (IsAsciiLetter(link[i]) || IsAsciiDigit(link[i]) || link[i] == '+' ||
                             link[i] == '-' || link[i] == '.')) {
    ++i;
  }
  return i >= 2 && i < link.size() && link[i] == ':';
}

bool IsLocalLink(std::string_view link) {
  if (link.find("tp://") != std::string_view::npos) return false;
  if (link.find("mailto:") != std::string_view::npos) return false;
  // Two leading slashes or backslashes in any mix name another host or a share.
  if (link.starts_with("//") || link.starts_with("\\\\") || link.starts_with("/\\") ||
      link.starts_with("\\/")) {
    return false;
  }
  // Only the "file:" scheme, in any case, counts as local.
  if (HasUrlScheme(link)) return EqualsIgnoreCaseAscii(link.substr(0, 5), "file:");
  return true;
}

std::string_view LinkPathPart(std::string_view link) {
  // With no '#' or '?', npos keeps the whole link; "#top" gives "".
  return link.substr(0, link.find_first_of("#?"));
}

}  // namespace quorvel
