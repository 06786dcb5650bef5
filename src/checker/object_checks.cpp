#include "checker/object_checks.h"

#include "foundation/text_utils.h"
#include "log/html_fragments.h"

namespace quorvel {

namespace {

/// A limit's extension as typed ("json", ".json", "JSON") in the form file
/// extensions are compared in.
std::string LimitExtension(std::string_view typed) {
  if (typed.starts_with('.')) typed.remove_prefix(1);
  return ToUpperAscii(typed);
}

}  // namespace

bool CheckSize(std::string_view ext, std::uint64_t size, const std::vector<SizeLimit>& limits) {
  bool within = true;
  for (const SizeLimit& limit : limits) {
    if (LimitExtension(limit.extension) != ext) continue;
    const long long max = LeadingNumber(limit.max_size);
    if (max < 0 || static_cast<unsigned long long>(max) < size) within = false;
  }
  return within;
}

std::string SizeWarningMessage(LinkAttribute attribute, std::string_view link,
                               std::string_view target_path, LogForm form) {
  // Links come from pages written by anyone; in an HTML log they must stay text.
  const bool html = form == LogForm::kHtml;
  const std::string shown_link = html ? EscapeHtml(link) : std::string(link);
  const std::string shown_path = html ? EscapeHtml(target_path) : std::string(target_path);
  std::string message =
      attribute == LinkAttribute::kHref ? ": The hypertext link " : ": The object ";
  message += '"' + shown_link + "\" that refers to the file \r\n            \"" + shown_path +
             "\" has a size bigger than the specified limit.";
  return message;
}

}  // namespace quorvel
