#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_options.h"
#include "cli/terminal_events.h"
#include "cli/terminal_prompts.h"
#include "cli/web_setup.h"
#include "foundation/allocation_failure.h"
#include "foundation/app_paths.h"
#include "foundation/file_system.h"
#include "foundation/memory_settings_store.h"
#include "foundation/safe_files.h"
#include "foundation/shell.h"
#include "run/page_run.h"
#include "run/run_setup.h"
#include "run/run_writes.h"
#include "settings/app_folders.h"
#include "settings/overlay_settings_store.h"
#include "settings/settings_catalogue.h"
#include "settings/sqlite_settings_store.h"
#include "web/web_answer_cache.h"

namespace {

using namespace quorvel;

constexpr int kExitClean = 0;
constexpr int kExitUsage = 2;
constexpr int kExitWriteFailed = 3;

int ExitStatusOf(run::Verdict verdict) {
  switch (verdict) {
    case run::Verdict::kClean:
      return kExitClean;
    case run::Verdict::kErrorsFound:
      return 1;
    case run::Verdict::kPageUnreadable:
      return kExitUsage;
    case run::Verdict::kWriteFailed:
      return kExitWriteFailed;
  }
  return kExitUsage;
}

/// The desktop program's saved settings, read only, or nullptr when there
/// are none yet (a first start) or they cannot be read; this program never
/// creates or changes the store.
std::unique_ptr<SqliteSettingsStore> OpenSavedSettings() {
  const std::string path = SqliteSettingsStore::DefaultPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  auto store = SqliteSettingsStore::OpenReadOnly(path);
  if (!store) {
    std::cerr << "quorvel-check: " << store.error().Message()
              << "; using the first-start options\n";
    return nullptr;
  }
  return std::move(store).value();
}

/// The options' site root made a full path; fails when it is no folder.
Status ResolveSiteRoot(RunOptions& options) {
  if (options.site_root.empty()) return {};
  const auto root = ResolveExisting(options.site_root);
  if (!root || !FolderExists(*root)) {
    return Error{"the site root is not a folder: " + options.site_root, ""};
  }
  std::error_code ec;
  const auto absolute_root = std::filesystem::absolute(*root, ec);
  options.site_root = ec ? *root : absolute_root.lexically_normal().string();
  return {};
}

/// The cache of web answers, or nullptr when it is switched off or cannot
/// be opened: a cache that fails costs time, never the run.
std::unique_ptr<web::WebAnswerCache> OpenWebCache(const cli::CommandLine& command_line,
                                                  const RunOptions& options) {
  if (!options.check_web || command_line.no_cache) return nullptr;
  auto opened = web::WebAnswerCache::Open(web::WebAnswerCache::DefaultPath());
  if (!opened) {
    std::cerr << "quorvel-check: warning: web answers are not cached: " << opened.error().Message()
              << '\n';
    return nullptr;
  }
  return std::move(opened).value();
}

/// The services' parts, with the web checker's when web links are asked.
run::ServiceParts PartsOfRun(const web::WebCheckOptions& web_options,
                             web::WebAnswerCache* web_cache, const RunOptions& options,
                             const SettingsStore& settings, UserPrompts& prompts, Shell& shell) {
  const AppFolders folders = ProgramFolders();
  run::ServiceParts parts;
  parts.data_folder = folders.data;
  parts.templates_folder = folders.templates;
  parts.settings = &settings;
  parts.prompts = &prompts;
  parts.shell = &shell;
  if (options.check_web) {
    parts.web = web_options;
    parts.web_cache = web_cache;
    const bool show_progress = ::isatty(STDERR_FILENO) != 0;
    parts.web_progress = [show_progress](std::size_t answered, std::size_t total) {
      if (!show_progress) return;
      std::cerr << '\r' << web::AskingProgressText(answered, total)
                << (answered == total ? "\n" : "") << std::flush;
    };
  }
  return parts;
}

int Fail(const std::string& message, int status) {
  std::cerr << "quorvel-check: " << message << '\n';
  return status;
}

/// Whether the user chose the log folder, by a flag or in the saved options.
bool LogFolderChosen(const SettingsStore& settings) {
  const Option& option = *FindOption(&RunOptions::log_folder);
  return !settings.GetSetting(std::string(option.section), std::string(option.key)).empty();
}

}  // namespace

int main(int argc, char** argv) {
  EndOnAllocationFailure("quorvel-check", kExitUsage);
  const Result<cli::CommandLine> parsed =
      cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    return Fail(parsed.error().Message() + "\nTry 'quorvel-check --help'.", kExitUsage);
  }
  const cli::CommandLine& command_line = *parsed;
  if (command_line.help || command_line.version) {
    std::cout << (command_line.help ? cli::UsageText() : "quorvel-check " QUORVEL_VERSION "\n");
    return kExitClean;
  }
  const Result<web::WebCheckOptions> web_options = cli::WebCheckOptionsOf(command_line);
  if (!web_options) {
    return Fail(web_options.error().Message() + "\nTry 'quorvel-check --help'.", kExitUsage);
  }
  MemorySettingsStore first_start;
  std::unique_ptr<SqliteSettingsStore> saved;
  if (!command_line.no_settings) saved = OpenSavedSettings();
  // The flags stand over the saved options, for this run only.
  const OverlaySettingsStore settings(
      command_line.given, saved ? static_cast<const SettingsStore&>(*saved) : first_start);
  RunOptions options = LoadRunOptions(settings, UserTempFolder());
  options.max_page_bytes = static_cast<std::uint64_t>(command_line.max_page_size_mb) << 20;
  if (const Status root = ResolveSiteRoot(options); !root) {
    return Fail(root.error().Message(), kExitUsage);
  }

  cli::TerminalPrompts prompts(std::cin, std::cerr);
  SystemShell shell;
  const std::unique_ptr<web::WebAnswerCache> web_cache = OpenWebCache(command_line, options);
  auto setup = run::RunSetup::Create(
      PartsOfRun(*web_options, web_cache.get(), options, settings, prompts, shell), nullptr);
  if (!setup) return Fail(setup.error().Message(), kExitUsage);
  // A site run's logs go to a folder of the user's own unless a log folder
  // was chosen: the temporary folder is everybody's.
  const bool log_folder_chosen = LogFolderChosen(settings);
  const std::string state_folder = log_folder_chosen ? std::string() : UserStateFolder();
  const std::string site_log_folder = log_folder_chosen ? options.log_folder : state_folder;
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  const std::string site_root = options.site_root;
  const auto discover = [&](const std::string& log_folder) {
    return run::DiscoverPages(command_line.paths, site_root,
                              run::FullPath(run::SiteLogFolder(log_folder)), !repairs);
  };
  Result<run::Discovery> discovered = discover(site_log_folder);
  if (!discovered) return Fail(discovered.error().Message(), kExitUsage);
  if (!discovered->single_page) options.log_folder = site_log_folder;
  // One folder is the site root unless another was given.
  if (options.site_root.empty()) options.site_root = discovered->only_folder;

  // Everything the run will write is known now: nothing of it may land on
  // what the run reads, nor on another thing it writes.
  run::RunWrites writes;
  writes.output = command_line.output.empty() ? std::string() : run::FullPath(command_line.output);
  if (discovered->single_page) {
    writes.log_file = options.log_file;
  } else {
    writes.log_tree = run::SiteLogFolder(options.log_folder);
  }
  if (const Status apart = run::CheckWritesApart(discovered->given, writes); !apart) {
    return Fail(apart.error().Message(), kExitUsage);
  }
  if (!discovered->single_page && !log_folder_chosen) {
    const bool own =
        !state_folder.empty() && MakePath(state_folder) && CheckOwnFolder(state_folder);
    if (!own) {
      // Without a folder of the user's own, a new one only the user may
      // enter: it holds no page and no output yet.
      Result<std::string> fresh = MakePrivateFolder(UserTempFolder() + "/quorvel-");
      if (!fresh) return Fail(fresh.error().Message(), kExitWriteFailed);
      options.log_folder = *fresh;
      writes.log_tree = run::SiteLogFolder(options.log_folder);
      discovered = discover(options.log_folder);
      if (!discovered) return Fail(discovered.error().Message(), kExitUsage);
    }
  }
  run::Discovery& discovery = *discovered;
  if (!discovery.single_page) {
    if (const Status made = MakePath(writes.log_tree); !made) {
      return Fail(made.error().Message(), kExitWriteFailed);
    }
    // Whoever owns the log folder decides where the logs land.
    if (const Status own = CheckOwnFolder(writes.log_tree); !own) {
      return Fail(own.error().Message(), kExitUsage);
    }
  }

  std::ofstream file;
  if (!command_line.output.empty()) {
    file.open(command_line.output, std::ios::binary | std::ios::trunc);
    if (!file) return Fail("cannot write " + command_line.output, kExitWriteFailed);
  }
  std::ostream& out = command_line.output.empty() ? std::cout : static_cast<std::ostream&>(file);

  run::RunShape shape;
  shape.single_page = discovery.single_page;
  shape.jobs = command_line.jobs > 0
                   ? command_line.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  cli::TerminalEvents events(command_line.format, out, shape.single_page, options.check_web,
                             shape.jobs, prompts, std::cerr);
  const run::RunResult result =
      run::RunPages(*discovery.pages, options, (*setup)->services(), shape, events);
  for (const std::string& log_error : result.log_errors) {
    std::cerr << "quorvel-check: "
              << (shape.single_page ? "the log was not written: " : "a log was not written: ")
              << log_error << '\n';
  }
  if (const std::optional<Error> cache_error = (*setup)->web_cache_error()) {
    std::cerr << "quorvel-check: warning: web answers were not all cached: "
              << cache_error->Message() << '\n';
  }
  if (!events.written()) return Fail(events.written().error().Message(), kExitWriteFailed);
  out.flush();
  if (!out) return Fail("the output could not be written", kExitWriteFailed);
  return ExitStatusOf(run::VerdictOf(result));
}
