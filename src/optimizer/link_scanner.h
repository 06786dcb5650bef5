#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// What a link leads to: a document to go to (`href`, a meta refresh) or an
/// object the page embeds (`src`, `srcset`, `poster`, `<object data>`).
enum class LinkAttribute { kHref, kSrc };

/// The attribute a link was read from.
enum class LinkSource { kHref, kSrc, kSrcset, kPoster, kObjectData, kMetaRefresh };

/// One link found on a line.
struct FoundAttribute {
  LinkAttribute attribute = LinkAttribute::kHref;
  LinkSource source = LinkSource::kHref;
  /// The value with its character references decoded, outer blanks removed
  /// and ASCII letters lower-cased; may be empty.
  std::string link;
  /// The same value in the letter case it was written in (web servers tell
  /// paths apart by case).
  std::string written;
  /// 0-based byte offset of the value's first character in the line (after
  /// the opening quote), and the value's length as written.
  std::size_t offset = 0;
  std::size_t length = 0;
  /// How many lines before the one being scanned the value began (a quoted
  /// value may run over lines); `offset` is then on that earlier line and
  /// `length` is not meaningful.
  std::int64_t lines_before = 0;
};

/// The blanks of HTML: space, tab, CR, LF and form feed.
inline bool IsHtmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

/// Where a scan stands at the end of a line: tags and quoted values may go
/// on over several lines.
struct ScanState {
  bool in_tag = false;
  /// The quote of a value still open, or '\0'.
  char quote = '\0';
};

/// Every `href` and `src` attribute of `line`, in the order they stand. The
/// name counts only as an attribute name inside a tag: in any letter case,
/// at the start of the line or after an ASCII blank, '"' or '\'', followed
/// by optional blanks and '='. The value is "..." or '...' (to the closing
/// quote on the same line; an unclosed quote gives no link) or unquoted (to
/// the next blank or '>'). `state` carries an open tag or quoted value from
/// one line to the next; the overload without it starts outside any tag.
std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line, ScanState& state);
std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line);

/// One link of a whole page, with the 1-based line its value begins on.
struct PageLink {
  FoundAttribute found;
  std::int64_t line = 0;
};

/// Every link of a page, in the order the values stand, scanned line by
/// line as a run scans it.
std::vector<PageLink> ScanPageLinks(std::string_view page);

/// The first attribute named `attribute` on the line, if any.
std::optional<FoundAttribute> FirstLinkAttribute(LinkAttribute attribute, std::string_view line);

/// The link of the first `attribute` ("href" or "src") on the line; empty
/// when there is none.
std::string QuotedAttrValue(std::string_view attribute, std::string_view line);

/// `text` with the character references &amp; &lt; &gt; &quot; &apos;,
/// &#NN; and &#xHH; decoded (as UTF-8); anything else stays as written.
std::string DecodeCharacterReferences(std::string_view text);

/// True when `link` (lower case) starts with a URL scheme of two or more
/// characters followed by ':', such as "https:" or "mailto:". One letter
/// before ':' is a drive, not a scheme.
bool HasUrlScheme(std::string_view link);

/// True when the link names a local file rather than another site: no
/// "tp://", no "mailto:", no URL scheme other than "file:" and no leading
/// "//" (a network-path reference to another host).
bool IsLocalLink(std::string_view link);

/// The part of a link that names a file: the text before its first '#' or '?'.
std::string_view LinkPathPart(std::string_view link);

}  // namespace quorvel
