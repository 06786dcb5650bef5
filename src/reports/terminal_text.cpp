#include "reports/terminal_text.h"

#include <algorithm>

#include "reports/report_text.h"

namespace quorvel::reports {

std::string ShowControlCharacters(std::string_view text) {
  std::string shown;
  AppendShowingControlCharacters(text, shown);
  return shown;
}

void AppendShowingControlCharacters(std::string_view text, std::string& shown) {
  constexpr char kHex[] = "0123456789ABCDEF";
  shown.reserve(shown.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F, in UTF-8, are controls too: U+009B starts an escape
    // sequence on many terminals.
    if (byte == 0xC2 && i + 1 < text.size()) {
      // Only 0xC2 followed by 0x80 to 0x9F is rewritten, and both bytes are consumed; 0xC2 0xA0
      // and other pairs fall through and are copied byte by byte.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        shown += "\\u00";
        shown += kHex[next >> 4];
        shown += kHex[next & 0x0F];
        ++i;
        continue;
      }
    }
    // Bytes from 0x80 up pass unchanged, so the rest of UTF-8 stays intact.
    if (byte >= 0x20 && byte != 0x7F) {
      shown += text[i];
      continue;
    }
    // Example: byte 0x1B gives kHex[1] and kHex[11], that is \x1B.
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0x0F];
  }
}

std::string TerminalText(std::string_view bytes) {
  // Most names are printable ASCII, which neither step changes.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    // Printable ASCII is returned as a copy, skipping both passes.
    return std::string(bytes);
  }
  return ShowControlCharacters(ValidUtf8(bytes));
}

std::string Painted(std::string_view text, Paint paint, bool colour) {
  // Empty text gets no escapes, so an empty cell stays empty.
  if (!colour || text.empty()) return std::string(text);
  const char* start = paint == Paint::kProblem ? "\x1b[31m" : "\x1b[33m";
  return start + std::string(text) + "\x1b[0m";
}

}  // namespace quorvel::reports
