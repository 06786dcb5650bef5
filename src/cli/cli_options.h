#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"
#include "foundation/memory_settings_store.h"
#include "settings/option_table.h"

namespace quorvel::cli {

using quorvel::OutputFormat;

/// What the command line asked for: the options no store keeps, the paths,
/// and the stored options its flags set.
struct CommandLine : CommandOptions {
  /// Pages and folders, as given.
  std::vector<std::string> paths;
  /// The stored options the flags set, as the store would hold them. Laid
  /// over the saved options (OverlaySettingsStore), they win for this run;
  /// given size limits or rules replace the saved ones.
  MemorySettingsStore given;
};

/// The names `option` goes by on the command line: long, short and the one
/// that turns a switch off; none for the desktop program's own options.
std::vector<std::string_view> CommandLineNames(const Option& option);

/// Parses argv[1..]; fails on a usage error.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace quorvel::cli
