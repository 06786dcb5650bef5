#include "optimizer/link_scanner.h"

#include "foundation/text_utils.h"

namespace quorvel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string QuotedAttrValue(std::string_view attribute, std::string_view line) {
  return QuotedAttrValueOfLowerLine(attribute, ToLowerAscii(line));
}

std::string QuotedAttrValueOfLowerLine(std::string_view attribute, std::string_view lower) {
  const auto at = lower.find(attribute);
  if (at == std::string::npos) return {};
  const auto open = lower.find('"', at);
  if (open == std::string::npos) return {};
  const auto close = lower.find('"', open + 1);
  if (close == std::string::npos) return {};
  return std::string(lower.substr(open + 1, close - open - 1));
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
  if (link.find("tp://") != std::string_view::npos) return false;
  if (link.find("mailto:") != std::string_view::npos) return false;
  if (HasUrlScheme(link)) return EqualsIgnoreCaseAscii(link.substr(0, 5), "file:");
  return true;
}

std::string_view LinkPathPart(std::string_view link) {
  return link.substr(0, link.find_first_of("#?"));
}

std::string LinkExtension(std::string_view path_part) {
  const auto size = path_part.size();
  return ToUpperAscii(size > 3 ? path_part.substr(size - 3) : path_part);
}

}  // namespace quorvel
