#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "optimizer/run_options.h"

namespace quorvel::cli {

enum class OutputFormat { kTable, kTsv, kJson, kJunit, kSarif };

/// What the command line asked for. Each optional is set only when its flag
/// was given, so flags can be laid over saved options.
struct CommandLine {
  /// Pages and folders, as given.
  std::vector<std::string> paths;
  bool no_settings = false;
  bool help = false;
  bool version = false;
  OutputFormat format = OutputFormat::kTable;
  /// Pages checked at once; 0 means one per processor.
  int jobs = 0;
  /// Where the output goes instead of standard output.
  std::optional<std::string> output;

  std::optional<bool> layout;
  std::optional<bool> every_link;
  std::optional<bool> check_web;
  /// How web links are asked; only used with check_web.
  int web_timeout_seconds = 20;
  int web_jobs = 32;
  int web_jobs_per_host = 4;
  std::vector<std::string> web_excludes;
  std::optional<bool> check_anchors;
  std::optional<bool> strict_case;
  std::optional<std::string> site_root;
  std::optional<bool> local;
  std::optional<bool> erase_empty_lines;
  std::optional<bool> html_log;
  std::optional<std::string> log_folder;
  std::vector<SizeLimit> limits;
  std::optional<bool> show_log;
  std::optional<std::string> viewer;
  std::optional<BrokenLinkAction> action_bl;
  /// AutoRepair rules (criteria, template) that replace the saved ones.
  std::vector<std::pair<std::string, std::string>> rules;
};

/// What an option's value is, so the shells know how to complete it.
enum class OptionValue { kNone, kNumber, kText, kFile, kFolder, kCommand, kChoice };

/// One option the command line accepts. The man page and the shell
/// completions are tested against this list.
struct OptionInfo {
  std::string_view name = {};        ///< "--jobs"
  std::string_view short_name = {};  ///< "-j", or empty
  OptionValue value = OptionValue::kNone;
  std::string_view value_name = {};  ///< "N", "DIR", ...; empty without a value
  std::string_view choices = {};     ///< the values of a kChoice, separated by blanks
};

/// Every option ParseCommandLine accepts; anything else starting with '-' is
/// a usage error.
std::span<const OptionInfo> CommandLineOptions();

/// Parses argv[1..]; fails on a usage error.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

/// Lays the flags of `command_line` over `options`; `limits` replace the
/// table when any were given.
void ApplyCommandLine(const CommandLine& command_line, RunOptions& options);

std::string UsageText();

}  // namespace quorvel::cli
