#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// True when `relative` names a place inside the folder it is taken from:
/// it is not absolute and no ".." climbs above that folder at any point
/// ("a/../x" stays inside, "a/../../x" does not).
bool StaysInsideFolder(std::string_view relative);

/// True when `path` names a place strictly below `folder` once "." and ".."
/// are applied to both (on the text; nothing on disk is consulted).
bool IsInsideFolder(const std::string& folder, const std::string& path);

}  // namespace quorvel
