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

/// The option a command-line name ("--jobs", "-j", "--no-layout") names, or
/// nullptr.
const Option* FindCommandLineOption(std::string_view name);

/// The option name closest to `name`, a likely typo of it; empty when none
/// is close.
std::string NearestOptionName(std::string_view name);

/// Parses argv[1..]; fails on a usage error.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

/// Parses `args` laid over `config`, the arguments a config file gives
/// (ConfigArguments): an option the command line names drops the file's
/// values of it, so flags win over the file whether they repeat or not.
/// Fails on a usage error in either; one of the file's is told after
/// `config_name`.
Result<CommandLine> ParseWithConfig(const std::vector<std::string>& config,
                                    const std::string& config_name,
                                    const std::vector<std::string>& args);

std::string UsageText();

}  // namespace quorvel::cli
