#pragma once

#include <string_view>

namespace quorvel {

/// True when `relative` names a place inside the folder it is taken from:
/// it is not absolute and no ".." climbs above that folder at any point
/// ("a/../x" stays inside, "a/../../x" does not).
bool StaysInsideFolder(std::string_view relative);

}  // namespace quorvel
