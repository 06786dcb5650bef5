#pragma once

#include <string>

#include "foundation/error.h"

namespace quorvel {

/// The error of an act on `path` that a file function refused with
/// `message`: `what` names the act, the reason is taken from the message
/// ("cannot write PATH: Permission denied" gives "Permission denied", "PATH
/// lies outside ROOT" gives "it lies outside ROOT"), or is the whole message
/// when it names another path.
inline Error FileError(std::string what, const std::string& path, const std::string& message) {
  if (const auto at = message.find(path + ": "); !path.empty() && at != std::string::npos) {
    return Error{std::move(what), message.substr(at + path.size() + 2)};
  }
  if (!path.empty() && message.starts_with(path + " ")) {
    return Error{std::move(what), "it" + message.substr(path.size())};
  }
  return Error{std::move(what), message};
}

}  // namespace quorvel
