/*
 * Finds the program's data folder and the user's data, temporary, state and home folders from
 * environment variables, falling back to the usual Unix places when those are unset.
 */
#include "foundation/app_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink adds no terminating null and truncates silently, so a result that fills the buffer
    // is tried again with twice the size.
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(got));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ApplicationFolder() {
  const std::string home = FromEnvironment("QUORVEL_HOME");
  if (!home.empty()) return WithoutTrailingSlashes(home);
  const std::string beside = WithoutTrailingSlashes(FolderOf(ExecutablePath()));
  // An installed program lives in <prefix>/bin with its data in
  // <prefix>/share/quorvel; a built one has Data/ beside it.
  const std::string installed = beside + "/../share/quorvel";
  // Data/ beside the executable wins, and the share folder is used only when it alone has Data/.
  if (!FolderExists(beside + "/Data") && FolderExists(installed + "/Data")) {
    std::string resolved = installed;
    // realpath resolves the ".." step; if it fails, the unresolved path is returned.
    if (char* real = ::realpath(installed.c_str(), nullptr)) {
      resolved = real;
      std::free(real);
    }
    return resolved;
  }
  return beside;
}

std::string UserDataFolder() {
  const std::string xdg = FromEnvironment("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME falls back to HOME, so HOME=/u gives
  // "/u/.local/share/Quorvel".
  const std::string base =
      !xdg.empty() && xdg.front() == '/' ? xdg : FromEnvironment("HOME") + "/.local/share";
  return WithoutTrailingSlashes(base) + "/Quorvel";
}

std::string UserTempFolder() {
  const std::string temp = FromEnvironment("TMPDIR");
  return WithoutTrailingSlashes(temp.empty() ? std::string("/tmp") : temp);
}

std::string UserStateFolder() {
  // XDG state folders are absolute: a relative one is ignored.
  const std::string xdg = FromEnvironment("XDG_STATE_HOME");
  if (!xdg.empty() && xdg.front() == '/') return WithoutTrailingSlashes(xdg) + "/quorvel";
  const std::string home = UserHomeFolder();
  // A home of "/" becomes empty, so the result starts "/.local" and not "//.local".
  return (home == "/" ? std::string() : home) + "/.local/state/quorvel";
}

std::string UserHomeFolder() {
  const std::string home = WithoutTrailingSlashes(FromEnvironment("HOME"));
  // An unset or empty HOME gives "/".
  return home.empty() ? std::string("/") : home;
}

}  // namespace quorvel
