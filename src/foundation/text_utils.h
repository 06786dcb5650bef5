#pragma once

#include <string>
#include <string_view>

/// Stateless path, link and text helpers. A "path" names a local file or
/// folder; a "link" is an href/src value taken from a page. Both use '/'.
/// Positions are 0-based here; nothing resolves "." or "..".
namespace quorvel {

/// Gives `path` a trailing '/' unless it already ends in one once trailing
/// blanks are ignored; in that case the path is left exactly as it was.
void AddTrailingSlash(std::string& path);

/// `text` without its leading and trailing blanks; tabs and line ends are
/// not blanks and stay.
std::string TrimBlanks(std::string_view text);

/// `path` without its trailing '/'s; the root "/" (or "//"...) stays "/".
std::string WithoutTrailingSlashes(std::string_view path);

/// Text after the last '/'; the whole text when there is none.
std::string FileTitle(std::string_view path);
/// Text up to and including the last '/'; empty when there is none.
std::string FolderOf(std::string_view path);

/// Text before the first '.'; empty when there is no dot. When a dot is found
/// and `rest` is given, `rest` receives everything after that dot.
std::string SplitAtDot(std::string_view name, std::string* rest = nullptr);

/// Replaces the first occurrence of `find` in `target`. An empty `find`
/// changes nothing.
void ReplaceFirst(std::string_view find, std::string_view replacement, std::string& target);

/// ASCII-only case mapping: bytes >= 0x80 (UTF-8) pass through untouched.
constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix);
/// Position of `needle` in `haystack` compared without regard to ASCII case.
std::string_view::size_type FindIgnoreCaseAscii(std::string_view haystack, std::string_view needle);

/// The number `text` starts with, as typed limits have always been read:
/// blanks are skipped, then an optional sign and digits ("&H"/"&O" give
/// hexadecimal/octal); text that does not start with a number gives 0.
long long LeadingNumber(std::string_view text);
/// The same number as read, before any rounding: "2.5" gives 2.5.
double LeadingValue(std::string_view text);

}  // namespace quorvel
