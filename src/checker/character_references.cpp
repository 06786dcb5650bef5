/*
 * Decodes the character references of an attribute value into UTF-8. The main loop walks the text
 * byte by byte. At '&' it tries DecodeNumeric or DecodeNamed; each appends its decoded bytes to
 * out and returns the length it consumed, or 0, in which case the '&' is copied as written. Named
 * references are found by binary search in the table included from html_entities.inc, which
 * lower_bound needs sorted by name. The two-argument form also records, for every output byte, the
 * input offset it came from; the one-argument form returns a plain copy when no '&' or NUL occurs.
 */
#include "checker/character_references.h"

#include <algorithm>
#include <iterator>

namespace quorvel {

namespace {

struct NamedReference {
  std::string_view name;
  std::string_view value;
};

constexpr NamedReference kNamedReferences[] = {
#include "checker/html_entities.inc"
};

// The run of name characters tried after '&' is cut at this many bytes, so a lookup stays bounded
// however long the text that follows.
constexpr std::size_t kLongestName = 32;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
std::uint32_t DigitValue(char c) {
  if (IsAsciiDigit(c)) return static_cast<std::uint32_t>(c - '0');
  // Called only with hex digits; `| 0x20` lower-cases a letter, so 'B' (0x42) becomes 'b', and 'b'
  // - 'a' + 10 gives 11.
  return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
}

// Writes one to four UTF-8 bytes. For example, 0xE9 is below 0x800, so it becomes 0xC0|3 = 0xC3
// and then 0x80|0x29 = 0xA9.
void AppendUtf8(std::uint32_t code, std::string& out) {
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

/// The code point a numeric reference stands for. Pages of the 1990s wrote
/// windows-1252 numbers for quotes and dashes; browsers still read them so.
std::uint32_t NumericReferenceValue(std::uint32_t code) {
  static constexpr std::uint16_t kWindows1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // Zero, anything past U+10FFFF and the surrogate range all become U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  // Only 0x80 to 0x9F go through the table, at index code - 0x80; for example, 0x93 reads entry
  // 0x13.
  if (code >= 0x80 && code <= 0x9F) return kWindows1252[code - 0x80];
  return code;
}

/// Decodes the numeric reference at text[at] ("&#..."); the length taken,
/// or 0 when no digit follows.
std::size_t DecodeNumeric(std::string_view text, std::size_t at, std::string& out) {
  std::size_t i = at + 2;
  // The digits start after "&#", or after "&#x" for a hex reference.
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits = i;
  std::uint32_t code = 0;
  while (i < text.size() && (hex ? IsHexDigit(text[i]) : IsAsciiDigit(text[i]))) {
    // Past U+10FFFF the value only needs to stay too large.
    if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + DigitValue(text[i]);
    ++i;
  }
  // "&#;" or "&#x" with no digits returns 0, so the '&' is copied literally.
  if (i == digits) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  AppendUtf8(NumericReferenceValue(code), out);
  // For example, "&#65;" at offset 0 leaves i at 5, appends 'A' and returns 5; "&#65" without the
  // ';' returns 4.
  return i - at;
}

/// The longest named reference that `text` starts with (the text after '&').
const NamedReference* LongestNamedReference(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && run < kLongestName && IsAsciiAlnum(text[run])) ++run;
  // A trailing ';' is included in the run, so table names that end in ';' can match as a whole.
  if (run < text.size() && run < kLongestName && text[run] == ';') ++run;
  const auto begin = std::begin(kNamedReferences);
  const auto end = std::end(kNamedReferences);
  // Tries prefixes from longest to shortest. For example, text "ab;" tries "ab;", then "ab", then
  // "a".
  for (std::size_t length = run; length > 0; --length) {
    const std::string_view name = text.substr(0, length);
    const auto found = std::lower_bound(
        begin, end, name, [](const NamedReference& r, std::string_view n) { return r.name < n; });
    if (found != end && found->name == name) return &*found;
  }
  return nullptr;
}

/// Decodes the named reference at text[at]; the length taken, or 0 when
/// the text there stays as written.
std::size_t DecodeNamed(std::string_view text, std::size_t at, std::string& out) {
  const NamedReference* reference = LongestNamedReference(text.substr(at + 1));
  if (reference == nullptr) return 0;
  const std::size_t after = at + 1 + reference->name.size();
  // When this returns 0, no shorter name is tried: the whole reference is copied byte by byte,
  // starting with the '&'.
  if (!reference->name.ends_with(';') && after < text.size() &&
      (text[after] == '=' || IsAsciiAlnum(text[after]))) {
    return 0;
  }
  out += reference->value;
  return after - at;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text, std::vector<std::uint32_t>* origins) {
  std::string out;
  // The input size is only a first guess; decoded output can be longer or shorter.
  out.reserve(text.size());
  if (origins != nullptr) {
    origins->clear();
    origins->reserve(text.size());
  }
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t taken = 0;
    // A '&' as the last byte has nothing after it and falls through to a literal copy.
    if (text[i] == '&' && i + 1 < text.size()) {
      taken = text[i + 1] == '#' ? DecodeNumeric(text, i, out) : DecodeNamed(text, i, out);
    } else if (text[i] == '\0') {
      // The same three bytes AppendUtf8 writes for 0xFFFD.
      out += "\xEF\xBF\xBD";
      taken = 1;
    }
    if (taken == 0) {
      out += text[i];
      taken = 1;
    }
    // Every byte appended in this step gets offset i. For example, "&#233;" at offset 4 appends
    // two bytes, and both record 4.
    if (origins != nullptr) origins->resize(out.size(), static_cast<std::uint32_t>(i));
    i += taken;
  }
  return out;
}

std::string DecodeCharacterReferences(std::string_view text) {
  // The length 2 keeps the NUL byte in the set; a plain literal would end at the NUL.
  if (text.find_first_of(std::string_view("&\0", 2)) == std::string_view::npos) {
    return std::string(text);
  }
  return DecodeCharacterReferences(text, nullptr);
}

}  // namespace quorvel
