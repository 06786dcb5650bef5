#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "checker/link_exclusions.h"
#include "cli/cli_options.h"
#include "cli/config_file.h"
#include "cli/error_stream.h"
#include "cli/interrupt_watch.h"
#include "cli/terminal_events.h"
#include "cli/terminal_prompts.h"
#include "cli/web_setup.h"
#include "foundation/allocation_failure.h"
#include "foundation/app_paths.h"
#include "foundation/file_system.h"
#include "foundation/memory_settings_store.h"
#include "foundation/safe_files.h"
#include "foundation/shell.h"
#include "reports/report_events.h"
#include "reports/report_file.h"
#include "run/fan_out_events.h"
#include "run/kept_state.h"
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
std::unique_ptr<SqliteSettingsStore> OpenSavedSettings(cli::ErrorStream& err) {
  const std::string path = SqliteSettingsStore::DefaultPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  auto store = SqliteSettingsStore::OpenReadOnly(path);
  if (!store) {
    err.Error(store.error().Message() + "; using the first-start options");
    return nullptr;
  }
  return std::move(store).value();
}

/// The options' site root made a full path; fails when it is no folder.
Status ResolveSiteRoot(RunOptions& options) {
  if (options.site_root.empty()) return {};
  // "site/" names the folder "site", as in a shell.
  std::string bare = options.site_root;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  const auto root = ResolveExisting(bare);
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
                                                  const RunOptions& options,
                                                  cli::ErrorStream& err) {
  if (!options.check_web || command_line.no_cache) return nullptr;
  auto opened = web::WebAnswerCache::Open(web::WebAnswerCache::DefaultPath());
  if (!opened) {
    if (!command_line.quiet) {
      err.Warning("web answers are not cached: " + opened.error().Message());
    }
    return nullptr;
  }
  return std::move(opened).value();
}

/// The command line laid over the config file it names, or over
/// quorvel.toml in the current folder when there is one.
Result<cli::CommandLine> ReadCommandLine(const std::vector<std::string>& args) {
  Result<cli::CommandLine> alone = cli::ParseCommandLine(args);
  if (!alone || alone->help || alone->version) return alone;
  std::string config = alone->config;
  std::error_code ec;
  if (config.empty() && std::filesystem::is_regular_file(cli::kConfigFileName, ec)) {
    config = cli::kConfigFileName;
  }
  if (config.empty()) return alone;
  const Result<std::vector<std::string>> config_args = cli::ConfigArguments(config);
  if (!config_args) return config_args.error();
  return cli::ParseWithConfig(*config_args, config, args);
}

/// Whether output to `fd` is painted, as --color says.
bool Colourful(const std::string& when, int fd) {
  if (when == "always") return true;
  if (when == "never") return false;
  // An empty NO_COLOR asks for nothing.
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  return ::isatty(fd) != 0;
}

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

/// One report of the run and where it goes: a file, or standard output.
struct Output {
  OutputFormat format = OutputFormat::kTable;
  std::string path;
  std::unique_ptr<reports::ReportFile> file;
};

/// The outputs the command line asks for: standard output (or --output)
/// first, then each --report. Fails on a file named twice.
Result<std::vector<Output>> PlannedOutputs(const cli::CommandLine& command_line) {
  std::vector<Output> outputs;
  outputs.push_back({command_line.format, command_line.output, nullptr});
  for (const std::string& report : command_line.reports) {
    const auto eq = report.find('=');
    outputs.push_back({*OutputFormatNamed(report.substr(0, eq)), report.substr(eq + 1), nullptr});
  }
  std::set<std::string> paths;
  for (const Output& output : outputs) {
    if (output.path.empty()) continue;
    if (!paths.insert(run::FullPath(output.path)).second) {
      return Error{"two reports would be written to " + output.path, {}};
    }
  }
  return outputs;
}

/// Opens the outputs' files; fails on one that cannot be written.
Status OpenOutputs(std::vector<Output>& outputs) {
  for (Output& output : outputs) {
    if (output.path.empty()) continue;
    Result<std::unique_ptr<reports::ReportFile>> file = reports::ReportFile::Open(output.path);
    if (!file) return file.error();
    output.file = std::move(file).value();
  }
  return {};
}

/// Counts a site's pages beside the run, for the status line.
class PageCounter final {
 public:
  PageCounter(const std::vector<std::string>& paths, const std::string& site_root,
              const run::LeftOut& left_out, cli::RunCounts& counts)
      : thread_([=, this, &counts] {
          Result<run::Discovery> found = run::DiscoverPages(paths, site_root, left_out, true);
          if (!found) return;
          while (!stop_.load() && found->pages->Next()) ++counts.pages_found;
          if (!stop_.load()) counts.all_found = true;
        }) {}
  ~PageCounter() {
    stop_ = true;
    thread_.join();
  }
  PageCounter(const PageCounter&) = delete;
  PageCounter& operator=(const PageCounter&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// Whether the user chose the log folder, by a flag, the config file or in
/// the saved options.
bool LogFolderChosen(const SettingsStore& settings) {
  const Option& option = *FindOption(&RunOptions::log_folder);
  return !settings.GetSetting(std::string(option.section), std::string(option.key)).empty();
}

}  // namespace

int main(int argc, char** argv) {
  EndOnAllocationFailure("quorvel-check", kExitUsage);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Result<cli::CommandLine> parsed = ReadCommandLine(args);
  if (!parsed) {
    std::cerr << "quorvel-check: " << parsed.error().Message() << "\nTry 'quorvel-check --help'.\n";
    return kExitUsage;
  }
  const cli::CommandLine& command_line = *parsed;
  if (command_line.help || command_line.version) {
    std::cout << (command_line.help ? cli::UsageText() : "quorvel-check " QUORVEL_VERSION "\n");
    return kExitClean;
  }
  const Result<web::WebCheckOptions> web_options = cli::WebCheckOptionsOf(command_line);
  if (!web_options) {
    std::cerr << "quorvel-check: " << web_options.error().Message()
              << "\nTry 'quorvel-check --help'.\n";
    return kExitUsage;
  }
  cli::ErrorStream err(std::cerr, Colourful(command_line.color, STDERR_FILENO));
  const auto fail = [&err](const std::string& message, int status) {
    err.Error(message);
    return status;
  };

  // Before any thread starts, so that every one leaves the signals to it.
  run::Cancellation cancel;
  cli::InterruptWatch interrupts(cancel, [&err] { err.StopStatus(); });

  MemorySettingsStore first_start;
  std::unique_ptr<SqliteSettingsStore> saved;
  if (!command_line.no_settings) saved = OpenSavedSettings(err);
  // The flags (and the config file) stand over the saved options, for this
  // run only.
  const OverlaySettingsStore settings(
      command_line.given, saved ? static_cast<const SettingsStore&>(*saved) : first_start);
  RunOptions options = LoadRunOptions(settings, UserTempFolder());
  options.max_page_bytes = static_cast<std::uint64_t>(command_line.max_page_size_mb) << 20;
  options.site_url = command_line.site_url;
  options.write_log = !command_line.no_log;
  if (const Status root = ResolveSiteRoot(options); !root) {
    return fail(root.error().Message(), kExitUsage);
  }
  if (const Result<LinkExclusions> exclusions = LinkExclusions::Create(command_line.web_excludes);
      !exclusions) {
    return fail("--exclude: " + exclusions.error().Message(), kExitUsage);
  }
  Result<std::vector<Output>> planned = PlannedOutputs(command_line);
  if (!planned) return fail(planned.error().Message(), kExitUsage);
  std::vector<Output>& outputs = *planned;

  cli::TerminalPrompts prompts(std::cin, err);
  SystemShell shell;
  const AppFolders folders = ProgramFolders();
  run::ServiceParts parts;
  parts.data_folder = folders.data;
  parts.templates_folder = folders.templates;
  parts.settings = &settings;
  parts.prompts = &prompts;
  parts.shell = &shell;
  parts.exclude = command_line.web_excludes;
  const std::unique_ptr<web::WebAnswerCache> web_cache = OpenWebCache(command_line, options, err);
  if (options.check_web) {
    parts.web = *web_options;
    parts.web_cache = web_cache.get();
  }
  auto setup = run::RunSetup::Create(std::move(parts), &cancel);
  if (!setup) return fail(setup.error().Message(), kExitUsage);

  // A site run's logs go to a folder of the user's own unless a log folder
  // was chosen: the temporary folder is everybody's.
  const bool log_folder_chosen = LogFolderChosen(settings);
  const std::string state_folder = log_folder_chosen ? std::string() : UserStateFolder();
  const std::string site_log_folder = log_folder_chosen ? options.log_folder : state_folder;
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  const std::string site_root = options.site_root;
  run::LeftOut left_out{run::FullPath(run::SiteLogFolder(site_log_folder)),
                        command_line.exclude_paths};
  Result<run::Discovery> discovered =
      run::DiscoverPages(command_line.paths, site_root, left_out, !repairs);
  if (!discovered) return fail(discovered.error().Message(), kExitUsage);
  if (!discovered->single_page) options.log_folder = site_log_folder;
  // One folder is the site root unless another was given.
  if (options.site_root.empty()) options.site_root = discovered->only_folder;

  // Everything the run will write is known now: nothing of it may land on
  // what the run reads, nor on another thing it writes.
  run::RunWrites writes;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].path.empty()) continue;
    (i == 0 ? writes.output : writes.reports.emplace_back()) = run::FullPath(outputs[i].path);
  }
  const bool site_logs = !discovered->single_page && options.write_log;
  if (discovered->single_page && options.write_log) writes.log_file = options.log_file;
  if (site_logs) writes.log_tree = run::SiteLogFolder(options.log_folder);
  if (const Status apart = run::CheckWritesApart(discovered->given, writes); !apart) {
    return fail(apart.error().Message(), kExitUsage);
  }
  if (site_logs && !log_folder_chosen) {
    const bool own =
        !state_folder.empty() && MakePath(state_folder) && CheckOwnFolder(state_folder);
    if (!own) {
      // Without a folder of the user's own, a new one only the user may
      // enter: it holds no page and no output yet.
      Result<std::string> fresh = MakePrivateFolder(UserTempFolder() + "/quorvel-");
      if (!fresh) return fail(fresh.error().Message(), kExitWriteFailed);
      options.log_folder = *fresh;
      writes.log_tree = run::SiteLogFolder(options.log_folder);
      left_out.folder = run::FullPath(writes.log_tree);
      discovered = run::DiscoverPages(command_line.paths, site_root, left_out, !repairs);
      if (!discovered) return fail(discovered.error().Message(), kExitUsage);
    }
  }
  run::Discovery& discovery = *discovered;
  if (const Status opened = OpenOutputs(outputs); !opened) {
    return fail(opened.error().Message(), kExitWriteFailed);
  }
  if (site_logs) {
    if (const Status made = MakePath(writes.log_tree); !made) {
      return fail(made.error().Message(), kExitWriteFailed);
    }
    // Whoever owns the log folder decides where the logs land.
    if (const Status own = CheckOwnFolder(writes.log_tree); !own) {
      return fail(own.error().Message(), kExitUsage);
    }
  }

  run::RunShape shape;
  shape.single_page = discovery.single_page;
  shape.jobs = command_line.jobs > 0
                   ? command_line.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  shape.cancel = &cancel;
  const auto tell_notes = [&](run::KeptState& kept) {
    for (const std::string& note : kept.TakeNotes()) {
      if (!command_line.quiet) err.Line("quorvel-check: " + note, false);
    }
  };
  std::unique_ptr<run::KeptState> kept;
  if (!command_line.state.empty()) {
    if (const auto why = run::WhyNotKept(options, shape.single_page)) {
      if (!command_line.quiet) err.Line("quorvel-check: " + *why + "; --state is not used", false);
    } else {
      kept = run::KeptState::Open(command_line.state);
      tell_notes(*kept);
      shape.kept = kept.get();
    }
  }

  // The status line: in place on a terminal, plain lines elsewhere when
  // asked for, none when quiet.
  cli::RunCounts counts;
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  const bool status = !command_line.quiet && (terminal || command_line.progress);
  std::optional<PageCounter> page_counter;
  if (shape.single_page) {
    counts.pages_found = 1;
    counts.all_found = true;
  } else if (status) {
    page_counter.emplace(command_line.paths, options.site_root, left_out, counts);
  }
  if (status) {
    using namespace std::chrono_literals;
    err.StartStatus(
        terminal ? cli::StatusLine::Mode::kInPlace : cli::StatusLine::Mode::kPlainLines,
        terminal ? 100ms : 10s, [&counts] { return cli::ProgressText(counts); }, TerminalColumns);
  }
  // Standard output on the status line's terminal gets whole lines between
  // its redraws.
  std::optional<cli::LineSafeBuffer> line_safe;
  std::optional<std::ostream> line_safe_out;
  if (err.status_line() != nullptr && ::isatty(STDOUT_FILENO) != 0) {
    line_safe.emplace(*std::cout.rdbuf(), err.status_line());
    line_safe_out.emplace(&*line_safe);
  }
  std::ostream& standard_out = line_safe_out ? *line_safe_out : std::cout;

  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  std::vector<std::unique_ptr<reports::ReportEvents>> reports;
  std::vector<run::RunEvents*> targets;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& output = outputs[i];
    reports::ReportOptions report;
    report.format = output.format;
    report.single_page = shape.single_page;
    report.check_web = options.check_web;
    report.jobs = shape.jobs;
    // Files never get colour; standard output as --color says.
    report.colour = !output.file && Colourful(command_line.color, STDOUT_FILENO);
    report.writes_index = i == 0;
    report.source_root = here;
    reports.push_back(std::make_unique<reports::ReportEvents>(
        report, output.file ? output.file->stream() : standard_out));
    targets.push_back(reports.back().get());
  }
  cli::TerminalEvents terminal_events(counts, err, command_line.quiet);
  targets.push_back(&terminal_events);
  run::FanOutEvents events(targets);

  const run::RunResult result =
      run::RunPages(*discovery.pages, options, (*setup)->services(), shape, events);
  err.StopStatus();
  page_counter.reset();
  standard_out.flush();
  if (kept) tell_notes(*kept);

  if (const int signal = interrupts.signal(); signal != 0) {
    // The files being written go with `outputs`; what stood stays.
    err.Error("interrupted after " + std::to_string(result.totals.pages) +
              " pages; no report was written");
    return cli::ExitStatusOfSignal(signal);
  }
  for (const std::string& log_error : result.log_errors) {
    err.Error((shape.single_page ? "the log was not written: " : "a log was not written: ") +
              log_error);
  }
  if (const std::optional<Error> cache_error = (*setup)->web_cache_error();
      cache_error && !command_line.quiet) {
    err.Warning("web answers were not all cached: " + cache_error->Message());
  }
  for (const auto& report : reports) {
    if (!report->written()) return fail(report->written().error().Message(), kExitWriteFailed);
  }
  for (Output& output : outputs) {
    if (!output.file) continue;
    if (const Status committed = output.file->Commit(); !committed) {
      return fail(committed.error().Message(), kExitWriteFailed);
    }
  }
  if (!std::cout) return fail("the output could not be written", kExitWriteFailed);
  return ExitStatusOf(run::VerdictOf(result));
}
