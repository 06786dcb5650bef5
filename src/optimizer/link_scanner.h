#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// The first double-quoted value after the first occurrence of `attribute`
/// (given in lower case) in the lower-cased line; empty when there is none.
/// Only the first occurrence counts, and it is found anywhere in the line.
std::string QuotedAttrValue(std::string_view attribute, std::string_view line);
/// QuotedAttrValue for a line already lower-cased, so a scan that looks for
/// several attributes lower-cases each line once.
std::string QuotedAttrValueOfLowerLine(std::string_view attribute, std::string_view lower_line);

/// True when `link` (lower case) starts with a URL scheme of two or more
/// characters followed by ':', such as "https:" or "mailto:". One letter
/// before ':' is a drive, not a scheme.
bool HasUrlScheme(std::string_view link);

/// True when the link names a file beside the page rather than another site:
/// no "tp://", no "mailto:" and no URL scheme other than "file:".
bool IsLocalLink(std::string_view link);

/// The part of a link that names a file: the text before its first '#' or '?'.
std::string_view LinkPathPart(std::string_view link);

/// The last three characters of `path_part`, upper-cased; they need not
/// follow a dot, so ".html" gives "TML" and ".js" gives ".JS".
std::string LinkExtension(std::string_view path_part);

}  // namespace quorvel
