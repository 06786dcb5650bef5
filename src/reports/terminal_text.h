#pragma once

#include <string>
#include <string_view>

namespace quorvel::reports {

/// `text` made safe to print on a terminal: every control character (below
/// 0x20, and DEL) is shown as \xNN and every C1 control written in UTF-8
/// (U+0080 to U+009F) as \u00NN, so text taken from a page can neither move
/// the cursor nor send escape sequences. Everything else, UTF-8 included,
/// stays as it is: give it valid UTF-8, or bytes read as Latin-1 could turn
/// into C1 controls later.
std::string ShowControlCharacters(std::string_view text);
/// ShowControlCharacters of `text`, added to the end of `shown`.
void AppendShowingControlCharacters(std::string_view text, std::string& shown);

/// Bytes from pages, links and file names as a table on a terminal shows
/// them: valid UTF-8 (ValidUtf8), then ShowControlCharacters.
std::string TerminalText(std::string_view bytes);

/// What a text's colour on a terminal says.
enum class Paint { kProblem, kWarning };

/// `text` in the colour of `paint` (red or yellow) when `colour`, else as it
/// is. Only the text is painted, so padding stays plain and columns line up.
std::string Painted(std::string_view text, Paint paint, bool colour);

}  // namespace quorvel::reports
