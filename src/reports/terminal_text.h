#pragma once

#include <string>
#include <string_view>

namespace quorvel::reports {

/// `text` made safe to print on a terminal: every control character (below
/// 0x20, and DEL) is shown as \xNN, so text taken from a page can neither
/// move the cursor nor send escape sequences. Everything else, UTF-8
/// included, stays as it is.
std::string ShowControlCharacters(std::string_view text);

}  // namespace quorvel::reports
