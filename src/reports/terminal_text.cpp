#include "reports/terminal_text.h"

namespace quorvel::reports {

std::string ShowControlCharacters(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0x0F];
  }
  return shown;
}

std::string Painted(std::string_view text, Paint paint, bool colour) {
  if (!colour || text.empty()) return std::string(text);
  const char* start = paint == Paint::kProblem ? "\x1b[31m" : "\x1b[33m";
  return start + std::string(text) + "\x1b[0m";
}

}  // namespace quorvel::reports
