/*
 * Finds the anchor names a page offers by a light scan of its raw text. CollectAnchors walks from
 * each '<', passes over comments and anything not starting with a letter, and hands each tag to
 * ReadTag. ReadTag parses the tag's attributes, adds each id value (and each name value on an a
 * tag) to the set, and returns where scanning resumes. AnchorFound then tests a link's fragment
 * against that set.
 */
#include "checker/page_anchors.h"

#include "checker/link_scanner.h"
#include "checker/link_target.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

/// Reads one tag starting after its '<'; returns where scanning goes on.
std::size_t ReadTag(std::string_view text, std::size_t pos, AnchorSet& anchors) {
  std::size_t i = pos;
  while (i < text.size() && !IsHtmlBlank(text[i]) && text[i] != '>' && text[i] != '/') ++i;
  // Tag names compare without case, so a name attribute counts on both <A> and <a>.
  const bool is_a = EqualsIgnoreCaseAscii(text.substr(pos, i - pos), "a");
  while (i < text.size()) {
    while (i < text.size() && (IsHtmlBlank(text[i]) || text[i] == '/')) ++i;
    // A '/' is skipped like a blank, so the '>' of a self-closing '/>' ends the tag here.
    if (i >= text.size() || text[i] == '>') return i + 1;
    const std::size_t name_start = i;
    while (i < text.size() && !IsHtmlBlank(text[i]) && text[i] != '=' && text[i] != '>' &&
           text[i] != '/') {
      ++i;
    }
    const std::string_view name = text.substr(name_start, i - name_start);
    if (name.empty()) {
      // Stepping over the one character keeps the loop moving; without it a lone '=' would be read
      // as an empty name again and again.
      ++i;  // a stray '=' or quote
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && IsHtmlBlank(text[j])) ++j;
    // A bare attribute such as disabled has no value; the next pass resumes right after its name.
    if (j >= text.size() || text[j] != '=') continue;
    i = j + 1;
    while (i < text.size() && IsHtmlBlank(text[i])) ++i;
    std::string_view value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      const auto close = text.find(text[i], i + 1);
      // An unclosed quote would run to the end of the text, so the whole scan stops there rather
      // than take the rest as a value.
      if (close == std::string_view::npos) return text.size();
      value = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t value_start = i;
      while (i < text.size() && !IsHtmlBlank(text[i]) && text[i] != '>') ++i;
      value = text.substr(value_start, i - value_start);
    }
    if (EqualsIgnoreCaseAscii(name, "id") || (is_a && EqualsIgnoreCaseAscii(name, "name"))) {
      // Browsers match ids exactly, after decoding references; blanks around
      // the value are not part of it.
      std::string decoded = DecodeCharacterReferences(value);
      const auto first = decoded.find_first_not_of(" \t\r\n\f");
      const auto last = decoded.find_last_not_of(" \t\r\n\f");
      // A value of only blanks adds no anchor; id=" a " adds "a".
      if (first != std::string::npos) anchors.insert(decoded.substr(first, last - first + 1));
    }
  }
  return i;
}

}  // namespace

AnchorSet CollectAnchors(std::string_view contents) {
  AnchorSet anchors;
  std::size_t pos = 0;
  while ((pos = contents.find('<', pos)) != std::string_view::npos) {
    ++pos;
    // For <!--x-->, pos points at '!', the search for "-->" starts after those three characters,
    // and scanning resumes just past it; an unclosed comment ends the scan.
    if (contents.substr(pos).starts_with("!--")) {
      const auto end = contents.find("-->", pos + 3);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    if (pos >= contents.size()) break;
    const unsigned char c = static_cast<unsigned char>(contents[pos]);
    // ORing 0x20 folds ASCII upper case onto lower case, so '</', '<!' and '<?' are passed over.
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    if (!letter) continue;
    pos = ReadTag(contents, pos, anchors);
  }
  return anchors;
}

bool AnchorFound(const AnchorSet& anchors, std::string_view fragment) {
  if (fragment.empty() || EqualsIgnoreCaseAscii(fragment, "top")) return true;
  if (anchors.contains(std::string(fragment))) return true;
  // The raw fragment is tried first; a fragment with %20 matches an id holding a space only
  // through this decoded form.
  return anchors.contains(PercentDecode(fragment));
}

}  // namespace quorvel
