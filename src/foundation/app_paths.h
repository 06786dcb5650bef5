#pragma once

#include <string>

namespace quorvel {

/// The application folder without a trailing '/': $QUORVEL_HOME when set,
/// otherwise the folder of the running executable.
std::string ApplicationFolder();

/// The user's temporary folder without a trailing '/' ($TMPDIR or /tmp).
std::string UserTempFolder();

}  // namespace quorvel
