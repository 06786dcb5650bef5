#pragma once

#include <string>
#include <string_view>

namespace quorvel::reports {

/// `text` made safe to print on a terminal: every control character (below
/// 0x20, and DEL) is shown as \xNN, so text taken from a page can neither
/// move the cursor nor send escape sequences. Everything else, UTF-8
/// included, stays as it is.
std::string ShowControlCharacters(std::string_view text);

/// What a text's colour on a terminal says.
enum class Paint { kProblem, kWarning };

/// `text` in the colour of `paint` (red or yellow) when `colour`, else as it
/// is. Only the text is painted, so padding stays plain and columns line up.
std::string Painted(std::string_view text, Paint paint, bool colour);

}  // namespace quorvel::reports
