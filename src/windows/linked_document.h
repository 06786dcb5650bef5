#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// The document a results row's `link` names, where the run looked for it:
/// the page's folder followed by the link's path part (anchor and query set
/// aside). nullopt when the link names a folder or only an anchor or query:
/// then there is no document of its own to write or open.
std::optional<std::string> LinkedDocument(const std::string& page, std::string_view link);

}  // namespace quorvel
