#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// The tips of a tips file's text, one per line, exactly as written (a CR
/// before the line end is part of the line end). A last line without a line
/// end is still a tip; an empty line is an empty tip. Empty text has none.
std::vector<std::string> SplitTips(std::string_view content);

}  // namespace quorvel
