#pragma once

#include <string>
#include <vector>

#include "foundation/error.h"

namespace quorvel::cli {

/// The config file a run reads when --config names none.
inline constexpr const char* kConfigFileName = "quorvel.toml";

/// The options a TOML config file sets, as command-line arguments
/// ("--jobs=2"), in the order of its keys. Each key is a long option without
/// its dashes: a switch takes true or false (false gives the switch's "off"
/// name, or nothing when it has none), a number an integer, any other value a
/// string, a repeatable option an array of strings, and `limit` a table of
/// extensions and sizes too. Fails, naming the file, line and key, on a
/// syntax error, an unknown key or a value of the wrong type.
Result<std::vector<std::string>> ConfigArguments(const std::string& path);

}  // namespace quorvel::cli
