#pragma once

#include <string>

namespace quorvel {

/// The application folder without a trailing '/': $QUORVEL_HOME when set,
/// otherwise the folder of the running executable, or <prefix>/share/quorvel
/// for an installed executable in <prefix>/bin.
std::string ApplicationFolder();

/// The per-user folder for what the program writes when its application
/// folder is read-only: $XDG_DATA_HOME/Quorvel (~/.local/share/Quorvel).
std::string UserDataFolder();

/// The user's temporary folder without a trailing '/' ($TMPDIR or /tmp).
std::string UserTempFolder();

/// Where the desktop program keeps what it writes for the user to look at
/// later, such as its logs: $XDG_STATE_HOME/quorvel (~/.local/state/quorvel).
std::string UserStateFolder();

/// The user's home folder without a trailing '/' ($HOME, else the root).
std::string UserHomeFolder();

}  // namespace quorvel
