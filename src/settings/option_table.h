#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checker/run_options.h"
#include "settings/desktop_options.h"

namespace quorvel {

/// The output forms of `quorvel-check`, in the order of --format's choices.
enum class OutputFormat { kTable, kTsv, kJson, kJunit, kSarif };

/// The format a name ("junit") stands for, as --format takes it.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

/// What only the command line gives: used for one run, never stored.
/// Their defaults come from the option table.
struct CommandOptions {
  bool help = false;
  bool version = false;
  bool no_settings = false;
  /// Pages checked at once; 0 means one per processor.
  int jobs = 0;
  /// How web links are asked; only used with --check-web.
  int web_timeout_seconds = 0;
  int web_jobs = 0;
  int web_jobs_per_host = 0;
  /// Links matching any of these regular expressions are listed, not
  /// checked: web links are not asked, local ones not looked up.
  std::vector<std::string> web_excludes;
  bool insecure = false;
  std::string ca_file;
  /// Empty means the checker's own.
  std::string user_agent;
  std::vector<std::string> headers;
  /// As AcceptedStatuses::Parse and ParseAge read them.
  std::string accept;
  int max_retries = 0;
  int max_redirects = 0;
  std::string cache_age;
  bool no_cache = false;
  /// Pages and anchor targets larger than this many megabytes are not read.
  int max_page_size_mb = 0;
  OutputFormat format = OutputFormat::kTable;
  /// Where the output goes; empty means standard output.
  std::string output;
  /// The state a site run is kept in, to check only what changed next
  /// time; empty keeps none.
  std::string state;
  /// More reports of the same run, each "FORMAT=FILE".
  std::vector<std::string> reports;
  /// Globs of pages and folders a site run leaves out.
  std::vector<std::string> exclude_paths;
  /// The deployed site's address: links below it are local files.
  std::string site_url;
  /// The config file; empty means quorvel.toml in the current folder, if any.
  std::string config;
  /// Progress lines when standard error is no terminal.
  bool progress = false;
  /// Nothing on standard error but errors.
  bool quiet = false;
  /// "auto", "always" or "never".
  std::string color;
  bool no_log = false;
};

/// What an option's value is: what the parser accepts and how the shells
/// complete it. A kPattern is a LinkPattern, checked as it is parsed.
enum class OptionValue { kNone, kNumber, kText, kPattern, kFile, kFolder, kCommand, kChoice };

/// How an option given more than once counts.
enum class OptionRepeat {
  /// The last one given counts.
  kLast,
  /// Every value counts, in order.
  kEach,
  /// EXT=SIZE, split at the first '=' (a size may be empty); one stored
  /// key per extension.
  kSizeLimit,
  /// CRITERIA=TEMPLATE, split at the last '=': criteria may hold one,
  /// template names never do. Neither may be empty.
  kRule,
};

/// Where a first-start default depends on the machine.
enum class MachineDefault { kNone, kLogFolder, kHomeFolder };

/// Where the usage text lists an option.
enum class OptionGroup { kChecks, kWeb, kChanges, kLog, kRun };

/// Where an option's value lives while a program runs. Lists the store
/// keeps as whole sections (size limits, AutoRepair rules) have none: they
/// are loaded and saved by their own code.
using OptionField =
    std::variant<std::monostate, bool RunOptions::*, BrokenLinkAction RunOptions::*,
                 std::string RunOptions::*, bool DesktopOptions::*, int DesktopOptions::*,
                 std::string DesktopOptions::*, bool CommandOptions::*, int CommandOptions::*,
                 std::string CommandOptions::*, std::vector<std::string> CommandOptions::*,
                 OutputFormat CommandOptions::*>;

/// One option of either program.
struct Option {
  /// Its long name on the command line ("--layout"); empty when only the
  /// desktop program has it.
  std::string_view name = {};
  /// The flag that turns a switch off ("--no-layout"); empty for others.
  std::string_view off_name = {};
  std::string_view short_name = {};
  /// Where the store keeps it; an empty section means never stored. A list
  /// keeps one key per entry and has no `key` of its own.
  std::string_view section = {};
  std::string_view key = {};
  /// The first-start default, written as the store holds it ("0", "1",
  /// "20", "table").
  std::string_view fallback = {};
  MachineDefault machine_default = MachineDefault::kNone;
  /// kNone for a switch: the flags set it on or off.
  OptionValue value = OptionValue::kNone;
  std::string_view value_name = {};
  /// The words a kChoice takes, separated by blanks.
  std::string_view choices = {};
  /// The range a kNumber takes on the command line.
  int min = 0;
  int max = 0;
  OptionRepeat repeat = OptionRepeat::kLast;
  OptionGroup group = OptionGroup::kRun;
  /// One line of the usage text, without the default.
  std::string_view help = {};
  /// The default as the usage text shows it; empty shows none.
  std::string_view shown_default = {};
  OptionField field = {};
  /// Why a value does not suit the option beyond what its type checks; an
  /// empty text when it does.
  std::string (*check)(std::string_view value) = nullptr;

  /// Kept under a key of its own (not a list, not a command-line value).
  bool IsStoredValue() const { return !section.empty() && !key.empty(); }
};

/// Every option of both programs, once. The stored options come in the
/// order they are saved.
std::span<const Option> OptionTable();

/// The stored option a DesktopOptions member belongs to, or nullptr.
const Option* FindOption(const OptionField& field);

/// The option's first-start default on this machine.
std::string DefaultText(const Option& option, const OptionFolders& folders);

/// The stored option's value, as the store keeps it.
std::string StoredText(const DesktopOptions& options, const Option& option);

/// Sets the stored option from the text the store keeps: numbers and
/// switches are read as ReadStoredNumber reads them.
void SetFromStoredText(DesktopOptions& options, const Option& option, std::string_view text);

}  // namespace quorvel
