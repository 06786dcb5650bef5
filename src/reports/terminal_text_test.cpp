/*
 * Checks ShowControlCharacters against pairs of input and expected output: plain names, escape
 * bytes, whitespace controls, NUL, multibyte UTF-8 and C1 controls.
 */
#include "reports/terminal_text.h"

#include <gtest/gtest.h>

namespace quorvel::reports {
namespace {

TEST(TerminalText, ControlCharactersAreShownAsHex) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"plain.htm", "plain.htm"},
      {"\x1b[2J\x1b]0;owned\x07.htm", "\\x1B[2J\\x1B]0;owned\\x07.htm"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0D\\x0Ac\\x7F"},
      {std::string_view("nul\0x", 5), "nul\\x00x"},
      {"caf\xC3\xA9 \\x41", "caf\xC3\xA9 \\x41"},
      {"csi\xC2\x9B"
       "2J nbsp\xC2\xA0",
       "csi\\u009B2J nbsp\xC2\xA0"},
  };
  // The NUL case has an explicit length of 5 because a literal stops at its first NUL; a backslash
  // already in the input stays as is, and 0xC2 0xA0 is kept because it is above U+009F.
  for (const auto& c : cases) EXPECT_EQ(ShowControlCharacters(c.text), c.shown);
}

}  // namespace
}  // namespace quorvel::reports
