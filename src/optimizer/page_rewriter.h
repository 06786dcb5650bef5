#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Replaces the page's contents without ever losing the page: the complete
/// new text goes to a fresh ".NAME.quorvel-XXXXXX" file in the page's own
/// folder, is synced, and is renamed over the page in one step. A page that
/// is a symbolic link has its target rewritten in the target's folder; the
/// owner, group and mode are kept. A page with other hard links is refused,
/// since the rename would part it from them. false + the reason otherwise;
/// the page is then byte-identical and no temporary file is left.
bool ReplacePage(const std::string& page, std::string_view contents, std::string* err);

/// Drops the page's empty lines; every other line keeps its own line end.
/// The page is rewritten only when a line goes. false + the reason when the
/// page cannot be read or rewritten.
bool EraseEmptyLines(const std::string& page, std::string* err);

/// The line end a page uses for a last line that has none: that of its
/// first ended line, else CR LF.
std::string_view PageLineEnd(std::string_view contents);

/// Appends a rewritten line with its own line end, or `page_line_end` when
/// it has none. A last line ending in a lone CR takes that CR as its end: an
/// LF after it would make a CR LF of it and change the line, or add an empty
/// one.
void AppendLine(std::string& out, std::string_view text, std::string_view ending,
                std::string_view page_line_end);

}  // namespace quorvel
