#include "checker/link_scanner.h"

#include <algorithm>
#include <cstring>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

/// True where a tag's name ends: a blank (a CR inside a line is a line
/// break to a browser, so it separates too), '/' or '>'.
bool EndsTagName(char c) { return IsHtmlBlank(c) || c == '/' || c == '>'; }

/// The letters at `*at`, which it moves past, are "script" in any case and
/// end a tag's name.
bool IsScriptName(std::string_view line, std::size_t* at) {
  const std::size_t begin = *at;
  while (*at < line.size() && IsAsciiLetter(line[*at])) ++*at;
  return *at - begin == 6 && EqualsIgnoreCaseAscii(line.substr(begin, 6), "script") &&
         EndsTagName(*at < line.size() ? line[*at] : '\n');
}

/// A tag or attribute name, lower-cased; names longer than any the scanner
/// looks for are kept only as "too long".
class ShortName {
 public:
  void Clear() { size_ = 0; }
  void Add(char c) {
    if (size_ < kCapacity) text_[size_] = LowerAscii(c);
    if (size_ <= kCapacity) ++size_;
  }
  /// The name, or empty when it is too long to be one of ours.
  std::string_view View() const {
    return size_ <= kCapacity ? std::string_view(text_, size_) : std::string_view();
  }

 private:
  static constexpr std::size_t kCapacity = 10;
  char text_[kCapacity] = {};
  std::size_t size_ = 0;
};

/// The attributes whose values the scanner reads.
enum class Attribute : std::uint8_t {
  kOther,
  kHref,
  kSrc,
  kSrcset,
  kPoster,
  kData,
  kHttpEquiv,
  kContent,
};

Attribute AttributeNamed(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    Attribute attribute;
  } kNames[] = {{"href", Attribute::kHref},      {"src", Attribute::kSrc},
                {"srcset", Attribute::kSrcset},  {"poster", Attribute::kPoster},
                {"data", Attribute::kData},      {"http-equiv", Attribute::kHttpEquiv},
                {"content", Attribute::kContent}};
  for (const auto& entry : kNames) {
    if (entry.name == name) return entry.attribute;
  }
  return Attribute::kOther;
}

/// `text` prepared as a browser prepares a URL: control characters and
/// spaces at both ends and tabs and line breaks inside removed. `origins`,
/// when given, follows the bytes that stay.
std::string PrepareUrl(std::string_view text, std::vector<std::uint32_t>* origins = nullptr) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  std::vector<std::uint32_t> kept;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    out += c;
    if (origins != nullptr) kept.push_back((*origins)[i]);
  }
  if (origins != nullptr) *origins = std::move(kept);
  return out;
}

/// True when a value is its URL as it stands: no reference to decode, no
/// NUL, no blank or control character at its ends or line break inside.
/// Most values are; they skip the copies decoding and preparing make.
bool IsPlainUrl(std::string_view raw) {
  if (raw.empty()) return true;
  if (static_cast<unsigned char>(raw.front()) <= 0x20 ||
      static_cast<unsigned char>(raw.back()) <= 0x20) {
    return false;
  }
  for (const char c : raw) {
    if (c == '&' || c == '\0' || c == '\t' || c == '\n' || c == '\r') return false;
  }
  return true;
}

/// A URL of a value, as [begin, end) byte positions of the decoded value.
struct ValueSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// The URLs of a `srcset` value: each candidate's URL, as the standard's
/// srcset parsing splits them (commas between candidates, descriptors after
/// a blank, commas inside parentheses belonging to the descriptors).
std::vector<ValueSpan> SrcsetUrls(std::string_view value) {
  std::vector<ValueSpan> urls;
  std::size_t i = 0;
  const std::size_t n = value.size();
  while (true) {
    while (i < n && (IsHtmlBlank(value[i]) || value[i] == ',')) ++i;
    if (i >= n) return urls;
    const std::size_t begin = i;
    while (i < n && !IsHtmlBlank(value[i])) ++i;
    std::size_t end = i;
    if (value[end - 1] == ',') {
      while (end > begin && value[end - 1] == ',') --end;
    } else {
      // Descriptors run to the next comma outside parentheses.
      bool in_parens = false;
      while (i < n) {
        const char c = value[i];
        if (in_parens) {
          if (c == ')') in_parens = false;
        } else if (c == '(') {
          in_parens = true;
        } else if (c == ',') {
          ++i;
          break;
        }
        ++i;
      }
    }
    if (end > begin) urls.push_back({begin, end});
  }
}

/// The URL of a refresh's `content` ("5; url=next.htm"), if it names one,
/// read as a browser reads it: a time first, then an optional "url=", then
/// the URL, quoted or not.
std::optional<ValueSpan> RefreshUrl(std::string_view value) {
  std::size_t i = 0;
  const std::size_t n = value.size();
  const auto skip_blanks = [&] {
    while (i < n && IsHtmlBlank(value[i])) ++i;
  };
  const auto at = [&](char lower) { return i < n && LowerAscii(value[i]) == lower; };
  skip_blanks();
  const std::size_t time = i;
  while (i < n && IsAsciiDigit(value[i])) ++i;
  if (i == time && !at('.')) return std::nullopt;
  while (i < n && (IsAsciiDigit(value[i]) || value[i] == '.')) ++i;
  if (i < n && !IsHtmlBlank(value[i]) && !at(';') && !at(',')) return std::nullopt;
  skip_blanks();
  if (at(';') || at(',')) ++i;
  skip_blanks();
  // Without a URL the page refreshes itself.
  if (i >= n) return std::nullopt;
  const std::size_t rest = i;
  if (at('u')) {
    ++i;
    if (!at('r')) return ValueSpan{rest, n};
    ++i;
    if (!at('l')) return ValueSpan{rest, n};
    ++i;
    skip_blanks();
    if (!at('=')) return ValueSpan{rest, n};
    ++i;
    skip_blanks();
  }
  if (at('"') || at('\'')) {
    const char quote = value[i++];
    const auto close = value.find(quote, i);
    return ValueSpan{i, close == std::string_view::npos ? n : close};
  }
  return ValueSpan{i, n};
}

enum class State : std::uint8_t {
  kData,
  kTagOpen,
  kEndTagOpen,
  kTagName,
  kBeforeAttributeName,
  kAttributeName,
  kAfterAttributeName,
  kBeforeAttributeValue,
  kDoubleQuotedValue,
  kSingleQuotedValue,
  kUnquotedValue,
  kAfterQuotedValue,
  kSelfClosingTag,
  kBogusComment,
  kComment,
  kRawText,  ///< text of style, xmp, iframe, noembed, noframes, textarea, title
  kScript,   ///< script text, with its escaped parts
  kPlainText,
};

/// Where script text stands: the older "<!-- ... -->" hiding of scripts
/// changes where "</script>" ends them.
enum class ScriptPart : std::uint8_t { kNormal, kEscaped, kDoubleEscaped };

}  // namespace

struct ScanState::Tokenizer {
  State state = State::kData;
  ScriptPart script_part = ScriptPart::kNormal;
  /// Dashes just read in an escaped part of a script.
  int dashes = 0;
  /// The tag whose end ends raw or script text.
  ShortName text_end;
  /// Lines scanned so far: positions of values are kept as line numbers.
  std::int64_t line_number = 0;

  // The tag being read.
  bool end_tag = false;
  ShortName tag;
  ShortName attribute_name;
  Attribute attribute = Attribute::kOther;
  /// The attributes of ours this tag has had; a browser keeps the first of
  /// each name.
  unsigned seen = 0;
  bool keep_value = false;
  std::string value;
  std::int64_t value_line = 0;
  std::size_t value_column = 0;
  bool refresh = false;
  bool has_content = false;
  std::string content;
  std::int64_t content_line = 0;
  std::size_t content_column = 0;

  /// Links handed on from the tag being read.
  std::size_t links_of_tag = 0;
  bool name_open = false;
  std::int64_t name_line = 0;
  std::size_t name_column = 0;
  struct Deferred {
    std::int64_t line = 0;
    FoundAttribute link;
  };
  std::vector<Deferred> deferred;

  std::vector<FoundAttribute>* found = nullptr;

  void Scan(std::string_view line);

 private:
  void StartTag(bool is_end) {
    end_tag = is_end;
    links_of_tag = 0;
    name_open = false;
    deferred.clear();
    tag.Clear();
    seen = 0;
    refresh = false;
    has_content = false;
    state = State::kTagName;
  }
  /// The end tag of raw or script text, read from just after its name.
  void StartTextEndTag() {
    StartTag(true);
    state = State::kAfterAttributeName;
  }
  void StartAttributeName(std::string_view line, std::size_t at) {
    EndNameWithoutValue();
    attribute_name.Clear();
    name_line = line_number;
    name_column = std::min(at, line.size());
    name_open = true;
    state = State::kAttributeName;
  }
  /// An attribute written without "=value" has the empty value.
  void EndNameWithoutValue() {
    if (!name_open) return;
    StartValueAt(name_line, name_column);
    EndValue();
  }
  void StartValue(std::string_view line, std::size_t at) {
    StartValueAt(line_number, std::min(at, line.size()));
  }
  void StartValueAt(std::int64_t line, std::size_t column) {
    name_open = false;
    attribute = AttributeNamed(attribute_name.View());
    const unsigned bit = 1u << static_cast<unsigned>(attribute);
    const bool first = (seen & bit) == 0;
    seen |= bit;
    keep_value = attribute != Attribute::kOther && first && !end_tag;
    value.clear();
    value_line = line;
    value_column = column;
  }
  void EndValue();
  void FinishTag();
  /// Hands a link on; those of a <meta> wait for its end, where a refresh
  /// may join them.
  void Deliver(FoundAttribute link, std::int64_t line) {
    if (tag.View() == "meta") {
      deferred.push_back({line, std::move(link)});
      return;
    }
    link.lines_before = line_number - line;
    found->push_back(std::move(link));
    ++links_of_tag;
  }
  void Emit(LinkAttribute kind, LinkSource source, std::string_view raw, std::int64_t line,
            std::size_t column, bool spans);
  std::size_t ScanRawText(std::string_view line, std::size_t i);
  std::size_t ScanScript(std::string_view line, std::size_t i);
  /// At line[i] == '<' in raw or script text: the position after a complete
  /// end tag's name for the text's element, or 0.
  std::size_t MatchTextEnd(std::string_view line, std::size_t i) const;
};

namespace {

/// The character at `i`, the line's end reading as the line break it is.
char At(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\n'; }

/// The line position of the byte at `offset` of a value that began at
/// (line, column) and may hold line breaks.
void PositionIn(std::string_view raw, std::size_t offset, std::int64_t line, std::size_t column,
                std::int64_t* out_line, std::size_t* out_column) {
  const std::size_t last_break = raw.substr(0, offset).rfind('\n');
  if (last_break == std::string_view::npos) {
    *out_line = line;
    *out_column = column + offset;
    return;
  }
  std::int64_t breaks = 0;
  for (std::size_t i = 0; i <= last_break; ++i) breaks += raw[i] == '\n' ? 1 : 0;
  *out_line = line + breaks;
  *out_column = offset - last_break - 1;
}

}  // namespace

void ScanState::Tokenizer::Emit(LinkAttribute kind, LinkSource source, std::string_view raw,
                                std::int64_t line, std::size_t column, bool spans) {
  if (!spans) {
    FoundAttribute link;
    link.attribute = kind;
    link.source = source;
    link.written = IsPlainUrl(raw) ? std::string(raw) : PrepareUrl(DecodeCharacterReferences(raw));
    link.link = ToLowerAscii(link.written);
    link.offset = column;
    link.length = raw.size();
    Deliver(std::move(link), line);
    return;
  }
  // A value holding several URLs: each gets its own position.
  std::vector<std::uint32_t> origins;
  const std::string decoded = DecodeCharacterReferences(raw, &origins);
  std::vector<ValueSpan> urls;
  if (source == LinkSource::kSrcset) {
    urls = SrcsetUrls(decoded);
  } else if (auto url = RefreshUrl(decoded)) {
    urls.push_back(*url);
  }
  for (const ValueSpan& span : urls) {
    std::vector<std::uint32_t> kept(origins.begin() + static_cast<std::ptrdiff_t>(span.begin),
                                    origins.begin() + static_cast<std::ptrdiff_t>(span.end));
    FoundAttribute link;
    link.attribute = kind;
    link.source = source;
    link.written =
        PrepareUrl(std::string_view(decoded).substr(span.begin, span.end - span.begin), &kept);
    if (link.written.empty()) continue;
    link.link = ToLowerAscii(link.written);
    const std::size_t raw_begin = kept.front();
    const std::size_t raw_end =
        span.end < origins.size() ? origins[span.end] : static_cast<std::uint32_t>(raw.size());
    std::int64_t at_line = 0;
    PositionIn(raw, raw_begin, line, column, &at_line, &link.offset);
    link.length = raw_end > raw_begin ? raw_end - raw_begin : 0;
    Deliver(std::move(link), at_line);
  }
}

void ScanState::Tokenizer::EndValue() {
  if (!keep_value) return;
  keep_value = false;
  const std::string_view name = tag.View();
  switch (attribute) {
    case Attribute::kHref:
      Emit(LinkAttribute::kHref, LinkSource::kHref, value, value_line, value_column, false);
      break;
    case Attribute::kSrc:
      Emit(LinkAttribute::kSrc, LinkSource::kSrc, value, value_line, value_column, false);
      break;
    case Attribute::kSrcset:
      if (name == "img" || name == "source") {
        Emit(LinkAttribute::kSrc, LinkSource::kSrcset, value, value_line, value_column, true);
      }
      break;
    case Attribute::kPoster:
      if (name == "video") {
        Emit(LinkAttribute::kSrc, LinkSource::kPoster, value, value_line, value_column, false);
      }
      break;
    case Attribute::kData:
      if (name == "object") {
        Emit(LinkAttribute::kSrc, LinkSource::kObjectData, value, value_line, value_column, false);
      }
      break;
    case Attribute::kHttpEquiv:
      refresh = EqualsIgnoreCaseAscii(DecodeCharacterReferences(value), "refresh");
      break;
    case Attribute::kContent:
      // Whether it is a refresh may only show later in the tag.
      has_content = true;
      content = value;
      content_line = value_line;
      content_column = value_column;
      break;
    case Attribute::kOther:
      break;
  }
}

void ScanState::Tokenizer::FinishTag() {
  EndNameWithoutValue();
  if (end_tag) {
    state = State::kData;
    return;
  }
  const std::string_view name = tag.View();
  if (name == "meta" && refresh && has_content) {
    Emit(LinkAttribute::kHref, LinkSource::kMetaRefresh, content, content_line, content_column,
         true);
  }
  if (!deferred.empty()) {
    std::stable_sort(deferred.begin(), deferred.end(), [](const Deferred& a, const Deferred& b) {
      return a.line != b.line ? a.line < b.line : a.link.offset < b.link.offset;
    });
    for (Deferred& d : deferred) {
      d.link.lines_before = line_number - d.line;
      found->push_back(std::move(d.link));
    }
    deferred.clear();
  }
  // The elements whose content is text, as a browser without scripts reads
  // them (noscript is markup then).
  state = State::kData;
  if (name == "script") {
    state = State::kScript;
    script_part = ScriptPart::kNormal;
    dashes = 0;
  } else if (name == "style" || name == "xmp" || name == "iframe" || name == "noembed" ||
             name == "noframes" || name == "textarea" || name == "title") {
    state = State::kRawText;
  } else if (name == "plaintext") {
    state = State::kPlainText;
  }
  if (state != State::kData) text_end = tag;
}

std::size_t ScanState::Tokenizer::MatchTextEnd(std::string_view line, std::size_t i) const {
  if (At(line, i + 1) != '/') return 0;
  const std::string_view name = text_end.View();
  std::size_t j = i + 2;
  for (const char c : name) {
    if (LowerAscii(At(line, j)) != c) return 0;
    ++j;
  }
  return EndsTagName(At(line, j)) ? j : 0;
}

std::size_t ScanState::Tokenizer::ScanRawText(std::string_view line, std::size_t i) {
  while (true) {
    const auto open = line.find('<', i);
    if (open == std::string_view::npos) return line.size() + 1;
    if (const std::size_t after = MatchTextEnd(line, open)) {
      StartTextEndTag();
      return after;
    }
    i = open + 1;
  }
}

std::size_t ScanState::Tokenizer::ScanScript(std::string_view line, std::size_t i) {
  const std::size_t n = line.size();
  while (i <= n) {
    const char c = At(line, i);
    if (script_part == ScriptPart::kNormal) {
      const auto open = line.find('<', i);
      if (open == std::string_view::npos) return n + 1;
      if (const std::size_t after = MatchTextEnd(line, open)) {
        StartTextEndTag();
        return after;
      }
      if (At(line, open + 1) == '!' && At(line, open + 2) == '-' && At(line, open + 3) == '-') {
        script_part = ScriptPart::kEscaped;
        dashes = 2;
        i = open + 4;
      } else {
        i = open + 1;
      }
      continue;
    }
    if (c == '-') {
      ++dashes;
      ++i;
      continue;
    }
    if (c == '>' && dashes >= 2) {
      script_part = ScriptPart::kNormal;
      dashes = 0;
      ++i;
      continue;
    }
    dashes = 0;
    if (c != '<') {
      ++i;
      continue;
    }
    if (script_part == ScriptPart::kEscaped) {
      if (const std::size_t after = MatchTextEnd(line, i)) {
        StartTextEndTag();
        return after;
      }
      // "<script" inside the hidden part starts a script within the script,
      // whose "</script>" does not end the outer one.
      std::size_t j = i + 1;
      if (At(line, j) == '/') {
        ++j;
        while (IsAsciiLetter(At(line, j))) ++j;
      } else if (IsScriptName(line, &j)) {
        script_part = ScriptPart::kDoubleEscaped;
        ++j;
      }
      i = j;
      continue;
    }
    // Double escaped: "</script" leads back to the escaped part.
    std::size_t j = i + 1;
    if (At(line, j) == '/') {
      ++j;
      if (IsScriptName(line, &j)) {
        script_part = ScriptPart::kEscaped;
        ++j;
      }
    }
    i = j;
  }
  return i;
}

void ScanState::Tokenizer::Scan(std::string_view line) {
  ++line_number;
  const std::size_t n = line.size();
  // Position n stands for the line break after the line.
  std::size_t i = 0;
  while (i <= n) {
    switch (state) {
      case State::kData: {
        const auto open = line.find('<', i);
        if (open == std::string_view::npos) return;
        state = State::kTagOpen;
        i = open + 1;
        break;
      }
      case State::kTagOpen: {
        const char c = At(line, i);
        if (IsAsciiLetter(c)) {
          StartTag(false);
        } else if (c == '/') {
          state = State::kEndTagOpen;
          ++i;
        } else if (c == '!') {
          if (At(line, i + 1) == '-' && At(line, i + 2) == '-') {
            i += 3;
            // "<!-->" and "<!--->" are whole comments.
            if (At(line, i) == '>') {
              state = State::kData;
              ++i;
            } else if (At(line, i) == '-' && At(line, i + 1) == '>') {
              state = State::kData;
              i += 2;
            } else {
              state = State::kComment;
            }
          } else {
            // A doctype, CDATA outside foreign content and anything else
            // after "<!" end at the next '>'.
            state = State::kBogusComment;
            ++i;
          }
        } else if (c == '?') {
          state = State::kBogusComment;
          ++i;
        } else {
          state = State::kData;
        }
        break;
      }
      case State::kEndTagOpen: {
        const char c = At(line, i);
        if (IsAsciiLetter(c)) {
          StartTag(true);
        } else if (c == '>') {
          state = State::kData;
          ++i;
        } else {
          state = State::kBogusComment;
        }
        break;
      }
      case State::kTagName: {
        const char c = At(line, i);
        if (IsHtmlBlank(c)) {
          state = State::kBeforeAttributeName;
        } else if (c == '/') {
          state = State::kSelfClosingTag;
        } else if (c == '>') {
          FinishTag();
        } else {
          tag.Add(c);
        }
        ++i;
        break;
      }
      case State::kBeforeAttributeName: {
        const char c = At(line, i);
        if (IsHtmlBlank(c)) {
          ++i;
        } else if (c == '/' || c == '>') {
          state = State::kAfterAttributeName;
        } else if (c == '=') {
          StartAttributeName(line, i);
          attribute_name.Add(c);
          ++i;
        } else {
          StartAttributeName(line, i);
        }
        break;
      }
      case State::kAttributeName: {
        const char c = At(line, i);
        if (IsHtmlBlank(c) || c == '/' || c == '>') {
          state = State::kAfterAttributeName;
        } else if (c == '=') {
          state = State::kBeforeAttributeValue;
          ++i;
        } else {
          attribute_name.Add(c);
          ++i;
        }
        break;
      }
      case State::kAfterAttributeName: {
        const char c = At(line, i);
        if (IsHtmlBlank(c)) {
          ++i;
        } else if (c == '/') {
          state = State::kSelfClosingTag;
          ++i;
        } else if (c == '=') {
          state = State::kBeforeAttributeValue;
          ++i;
        } else if (c == '>') {
          FinishTag();
          ++i;
        } else {
          StartAttributeName(line, i);
        }
        break;
      }
      case State::kBeforeAttributeValue: {
        const char c = At(line, i);
        if (IsHtmlBlank(c)) {
          ++i;
        } else if (c == '"' || c == '\'') {
          state = c == '"' ? State::kDoubleQuotedValue : State::kSingleQuotedValue;
          StartValue(line, i + 1);
          ++i;
        } else if (c == '>') {
          // A missing value is an empty one, found where its name is.
          StartValueAt(name_line, name_column);
          EndValue();
          FinishTag();
          ++i;
        } else {
          state = State::kUnquotedValue;
          StartValue(line, i);
        }
        break;
      }
      case State::kDoubleQuotedValue:
      case State::kSingleQuotedValue: {
        const char quote = state == State::kDoubleQuotedValue ? '"' : '\'';
        const auto close = line.find(quote, i);
        if (close == std::string_view::npos) {
          if (keep_value) {
            value.append(line.substr(i));
            value += '\n';
          }
          return;
        }
        if (keep_value) value.append(line.substr(i, close - i));
        EndValue();
        state = State::kAfterQuotedValue;
        i = close + 1;
        break;
      }
      case State::kUnquotedValue: {
        std::size_t end = i;
        while (end < n && !IsHtmlBlank(line[end]) && line[end] != '>') ++end;
        if (keep_value) value.append(line.substr(i, end - i));
        EndValue();
        if (end < n && line[end] == '>') {
          FinishTag();
          i = end + 1;
        } else {
          state = State::kBeforeAttributeName;
          i = end + 1;
        }
        break;
      }
      case State::kAfterQuotedValue: {
        const char c = At(line, i);
        if (IsHtmlBlank(c)) {
          state = State::kBeforeAttributeName;
          ++i;
        } else if (c == '/') {
          state = State::kSelfClosingTag;
          ++i;
        } else if (c == '>') {
          FinishTag();
          ++i;
        } else {
          state = State::kBeforeAttributeName;
        }
        break;
      }
      case State::kSelfClosingTag: {
        if (At(line, i) == '>') {
          FinishTag();
          ++i;
        } else {
          state = State::kBeforeAttributeName;
        }
        break;
      }
      case State::kBogusComment: {
        const auto close = line.find('>', i);
        if (close == std::string_view::npos) return;
        state = State::kData;
        i = close + 1;
        break;
      }
      case State::kComment: {
        const auto dashes_at = line.find("--", i);
        if (dashes_at == std::string_view::npos) return;
        std::size_t j = dashes_at + 2;
        while (At(line, j) == '-') ++j;
        if (At(line, j) == '>') {
          state = State::kData;
          i = j + 1;
        } else if (At(line, j) == '!' && At(line, j + 1) == '>') {
          state = State::kData;
          i = j + 2;
        } else {
          i = j;
        }
        break;
      }
      case State::kRawText:
        i = ScanRawText(line, i);
        break;
      case State::kScript:
        i = ScanScript(line, i);
        break;
      case State::kPlainText:
        return;
    }
  }
}

ScanState::ScanState() : tokenizer_(std::make_unique<Tokenizer>()) {}
ScanState::~ScanState() = default;
ScanState::ScanState(const ScanState& other)
    : tokenizer_(std::make_unique<Tokenizer>(*other.tokenizer_)) {}
ScanState& ScanState::operator=(const ScanState& other) {
  *tokenizer_ = *other.tokenizer_;
  return *this;
}

std::size_t ScanState::LinksOfOpenTag() const {
  switch (tokenizer_->state) {
    case State::kData:
    case State::kTagOpen:
    case State::kEndTagOpen:
    case State::kBogusComment:
    case State::kComment:
    case State::kRawText:
    case State::kScript:
    case State::kPlainText:
      return 0;
    default:
      return tokenizer_->links_of_tag;
  }
}

std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line, ScanState& state) {
  std::vector<FoundAttribute> found;
  state.tokenizer_->found = &found;
  state.tokenizer_->Scan(line);
  state.tokenizer_->found = nullptr;
  return found;
}

std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line) {
  ScanState state;
  return ScanLinkAttributes(line, state);
}

const char* LinkSourceName(LinkSource source) {
  switch (source) {
    case LinkSource::kHref:
      return "href";
    case LinkSource::kSrc:
      return "src";
    case LinkSource::kSrcset:
      return "srcset";
    case LinkSource::kPoster:
      return "poster";
    case LinkSource::kObjectData:
      return "data";
    case LinkSource::kMetaRefresh:
      return "refresh";
  }
  return "?";
}

std::vector<PageLink> ScanPageLinks(std::string_view page, std::size_t* of_open_tag) {
  std::vector<PageLink> links;
  ScanState state;
  std::int64_t n = 0;
  ForEachLine(page, [&](const TextLine& line) {
    ++n;
    for (FoundAttribute& found : ScanLinkAttributes(line.text, state)) {
      const std::int64_t line_number = n - found.lines_before;
      links.push_back({std::move(found), line_number});
    }
  });
  if (of_open_tag != nullptr) *of_open_tag = state.LinksOfOpenTag();
  return links;
}

std::optional<FoundAttribute> FirstLinkAttribute(LinkAttribute attribute, std::string_view line) {
  for (FoundAttribute& found : ScanLinkAttributes(line)) {
    if (found.attribute == attribute) return std::move(found);
  }
  return std::nullopt;
}

std::string QuotedAttrValue(std::string_view attribute, std::string_view line) {
  const auto kind =
      EqualsIgnoreCaseAscii(attribute, "src") ? LinkAttribute::kSrc : LinkAttribute::kHref;
  auto found = FirstLinkAttribute(kind, line);
  return found ? std::move(found->link) : std::string();
}

bool HasUrlScheme(std::string_view link) {
  if (link.empty() || !IsAsciiLetter(link[0])) return false;
  std::string_view::size_type i = 1;
  while (i < link.size() && (IsAsciiLetter(link[i]) || IsAsciiDigit(link[i]) || link[i] == '+' ||
                             link[i] == '-' || link[i] == '.')) {
    ++i;
  }
  return i >= 2 && i < link.size() && link[i] == ':';
}

bool IsLocalLink(std::string_view link) {
  const std::string lower = ToLowerAscii(link);
  if (lower.find("tp://") != std::string::npos) return false;
  if (lower.find("mailto:") != std::string::npos) return false;
  if (link.starts_with("//") || link.starts_with("\\\\") || link.starts_with("/\\") ||
      link.starts_with("\\/")) {
    return false;
  }
  if (HasUrlScheme(link)) return EqualsIgnoreCaseAscii(link.substr(0, 5), "file:");
  return true;
}

std::string_view LinkPathPart(std::string_view link) {
  return link.substr(0, link.find_first_of("#?"));
}

}  // namespace quorvel
