#pragma once

#include <string>
#include <string_view>

/// Small HTML builders the HTML log is made of.
namespace quorvel {

std::string BreakTags(int n);   ///< "<BR>" n times.
std::string HardSpaces(int n);  ///< "&nbsp;" n times.
/// "<FONT", then COLOR="..." and SIZE="..." for the non-empty ones, then ">".
std::string FontOpenTag(std::string_view colour = {}, std::string_view size = {});
std::string FontCloseTag();
std::string StrongTag(bool open);
std::string StyleOpenTag(int style);  ///< 1 bold, 2 italic, 3 underline.
std::string StyleCloseTag(int style);
/// Escapes &, <, > and " for text taken from a page.
std::string EscapeHtml(std::string_view text);

}  // namespace quorvel
