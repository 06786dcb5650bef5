/*
 * Joins the page's folder with a link's path part; a link whose path part is empty or ends in a
 * slash gives nothing.
 */
#include "windows/linked_document.h"

#include "foundation/text_utils.h"
#include "optimizer/link_scanner.h"

namespace quorvel {

std::optional<std::string> LinkedDocument(const std::string& page, std::string_view link) {
  const std::string_view path_part = LinkPathPart(link);
  if (path_part.empty() || path_part.back() == '/') return std::nullopt;
  return FolderOf(page) + LinkToPath(path_part);
}

}  // namespace quorvel
