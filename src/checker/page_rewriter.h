#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/file_system.h"

/// Rewrites of a page in place. Every rewrite goes through RewritePage
/// (foundation/safe_files.h): the new text is renamed over the page in one
/// step, so a failure leaves the page byte for byte as it was.
namespace quorvel {

/// Drops the page's empty lines; every other line keeps its own line end.
/// The page is rewritten only when a line goes, and only while it is still
/// the file that was read. Fails when the page cannot be read (or is over
/// `max_bytes`) or rewritten.
Status EraseEmptyLines(const std::string& page, std::uint64_t max_bytes = kAnySize);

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
