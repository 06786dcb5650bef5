#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/character_references.h"

namespace quorvel {

/// What a link leads to: a document to go to (`href`, a meta refresh) or an
/// object the page embeds (`src`, `srcset`, `poster`, `<object data>`).
enum class LinkAttribute { kHref, kSrc };

/// The attribute a link was read from.
enum class LinkSource { kHref, kSrc, kSrcset, kPoster, kObjectData, kMetaRefresh };

/// The attribute's name ("href", "srcset", ...; "data" for `<object data>`,
/// "refresh" for a meta refresh).
const char* LinkSourceName(LinkSource source);

/// One link found on a line.
struct FoundAttribute {
  LinkAttribute attribute = LinkAttribute::kHref;
  LinkSource source = LinkSource::kHref;
  /// The URL as a browser takes it from the page: character references
  /// decoded, control characters and blanks at both ends and tabs and line
  /// ends inside removed; letter case as written. May be empty.
  std::string written;
  /// The same, ASCII letters lower-cased.
  std::string link;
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

/// Where a scan stands between lines: the tokenizer's state (inside a tag,
/// a quoted value, a comment, script or style text, ...) and what it has
/// read of the tag it is in. Only the scanner reads its insides.
class ScanState {
 public:
  ScanState();
  ~ScanState();
  ScanState(const ScanState&);
  ScanState& operator=(const ScanState&);

  /// How many of the links found last came from the tag the scan stands
  /// in (0 outside a tag). At the end of a page a browser drops that tag.
  std::size_t LinksOfOpenTag() const;

 private:
  friend std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line, ScanState& state);
  struct Tokenizer;
  std::unique_ptr<Tokenizer> tokenizer_;
};

/// Every link of `line`, read as the HTML tokenizer of a browser reads the
/// page: `href` and `src` of any element, each candidate of `srcset` (on
/// `img` and `source`), `poster` of `video`, `data` of `object` and the URL
/// of `<meta http-equiv="refresh">`, in the order the values stand. Text
/// holds no links: script and style text, comments, `title` and `textarea`
/// run to their end, however many lines later. `state` carries the scan
/// from one line to the next; the overload without it starts afresh.
/// A value that runs over lines is found on the line it ends on, with
/// `lines_before` saying where it began.
std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line, ScanState& state);
std::vector<FoundAttribute> ScanLinkAttributes(std::string_view line);

/// One link of a whole page, with the 1-based line its value begins on.
struct PageLink {
  FoundAttribute found;
  std::int64_t line = 0;
};

/// Every link of a page, in the order the values stand, scanned line by
/// line as a run scans it: a run lists the links of a tag the page ends
/// inside, which a browser drops; `of_open_tag`, when given, receives how
/// many of the last links those are.
std::vector<PageLink> ScanPageLinks(std::string_view page, std::size_t* of_open_tag = nullptr);

/// The first attribute named `attribute` on the line, if any.
std::optional<FoundAttribute> FirstLinkAttribute(LinkAttribute attribute, std::string_view line);

/// The link of the first `attribute` ("href" or "src") on the line; empty
/// when there is none.
std::string QuotedAttrValue(std::string_view attribute, std::string_view line);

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
