/*
 * Splits text into tips at each LF and drops a CR only when it comes right before an LF. Once a
 * final line end is passed the loop is done, so it adds no empty tip: "a\r\n" gives just "a".
 */
#include "gui/tips_file.h"

namespace quorvel {

std::vector<std::string> SplitTips(std::string_view content) {
  std::vector<std::string> tips;
  std::string_view::size_type start = 0;
  while (start < content.size()) {
    std::string_view::size_type end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (end < content.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    tips.emplace_back(line);
    start = end + 1;
  }
  return tips;
}

}  // namespace quorvel
