#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Replaces the page's contents without ever losing the page: the complete
/// new text is written to a fresh file in the page's folder, flushed, and
/// renamed over the page in one step. The text is staged first as
/// <name before the first dot>.tmp in `staging_folder` when that folder is
/// writable and is not the page's own folder. An existing file of the
/// temporary name is never touched: a numbered name is taken instead.
bool ReplacePage(const std::string& page, std::string_view contents,
                 const std::string& staging_folder, std::string* err);

/// Drops the page's empty lines; every other line keeps its own line end.
/// false when the page is missing or could not be rewritten.
bool EraseEmptyLines(const std::string& page, const std::string& staging_folder);

/// The line end a page uses for a last line that has none: that of its
/// first ended line, else CR LF.
std::string_view PageLineEnd(std::string_view contents);

}  // namespace quorvel
