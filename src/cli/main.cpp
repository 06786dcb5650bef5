#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "checker/optimization_run.h"
#include "cli/cli_options.h"
#include "cli/collected_results.h"
#include "cli/page_discovery.h"
#include "cli/row_spool.h"
#include "cli/run_writes.h"
#include "cli/site_reports.h"
#include "cli/site_run.h"
#include "cli/terminal_prompts.h"
#include "foundation/allocation_failure.h"
#include "foundation/app_paths.h"
#include "foundation/file_system.h"
#include "foundation/memory_settings_store.h"
#include "foundation/safe_files.h"
#include "foundation/shell.h"
#include "settings/app_folders.h"
#include "settings/overlay_settings_store.h"
#include "settings/settings_catalogue.h"
#include "settings/sqlite_settings_store.h"
#include "templates/auto_repair.h"
#include "templates/template_choice.h"
#include "templates/template_store.h"
#include "web/web_link_asker.h"

namespace {

constexpr int kExitClean = 0;
/// Any finding of severity error, missing objects included though the
/// rating leaves them out: what JUnit fails on and SARIF calls an error.
constexpr int kExitErrorsFound = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteFailed = 3;  ///< the log, or a requested rewrite

/// The desktop program's saved settings, read only, or nullptr when there
/// are none yet (a first start) or they cannot be read; this program never
/// creates or changes the store.
std::unique_ptr<quorvel::SqliteSettingsStore> OpenSavedSettings() {
  const std::string path = quorvel::SqliteSettingsStore::DefaultPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  auto store = quorvel::SqliteSettingsStore::OpenReadOnly(path);
  if (!store) {
    std::cerr << "quorvel-check: " << store.error().Message()
              << "; using the first-start options\n";
    return nullptr;
  }
  return std::move(store).value();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  using namespace quorvel::cli;
  EndOnAllocationFailure("quorvel-check", kExitUsage);

  const Result<CommandLine> parsed =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "quorvel-check: " << parsed.error().Message() << "\nTry 'quorvel-check --help'.\n";
    return kExitUsage;
  }
  const CommandLine& command_line = *parsed;
  if (command_line.help) {
    std::cout << UsageText();
    return kExitClean;
  }
  if (command_line.version) {
    std::cout << "quorvel-check " QUORVEL_VERSION "\n";
    return kExitClean;
  }
  MemorySettingsStore first_start;
  std::unique_ptr<SqliteSettingsStore> saved;
  if (!command_line.no_settings) saved = OpenSavedSettings();
  // The flags stand over the saved options, for this run only.
  const OverlaySettingsStore settings(
      command_line.given, saved ? static_cast<const SettingsStore&>(*saved) : first_start);

  RunOptions options = LoadRunOptions(settings, UserTempFolder());
  options.max_page_bytes = static_cast<std::uint64_t>(command_line.max_page_size_mb) << 20;
  std::error_code ec;
  if (!options.site_root.empty()) {
    const auto root = ResolveExisting(options.site_root);
    if (!root || !FolderExists(*root)) {
      std::cerr << "quorvel-check: the site root is not a folder: " << options.site_root << '\n';
      return kExitUsage;
    }
    const auto absolute_root = std::filesystem::absolute(*root, ec);
    options.site_root = ec ? *root : absolute_root.lexically_normal().string();
  }

  const AppFolders folders = ProgramFolders();
  CollectedResults results;
  TerminalPrompts prompts(std::cin, std::cerr);
  SystemShell shell;
  const TemplateStore templates(folders.templates, folders.data);
  TemplateRepairer repairer(templates, settings, prompts);
  RunServices services;
  services.data_folder = folders.data;
  services.view = &results;
  services.shell = &shell;
  services.repairer = &repairer;

  // One checker for the whole run, so each address is asked once however
  // many pages link to it.
  std::unique_ptr<web::WebLinkChecker> checker;
  std::unique_ptr<web::CheckerWebLinkAsker> web_asker;
  if (options.check_web) {
    web::WebCheckOptions web_options;
    web_options.timeout = std::chrono::seconds(command_line.web_timeout_seconds);
    web_options.max_requests = command_line.web_jobs;
    web_options.max_per_host = command_line.web_jobs_per_host;
    web_options.exclude = command_line.web_excludes;
    auto created = web::WebLinkChecker::Create(web_options);
    if (!created) {
      std::cerr << "quorvel-check: " << created.error().Message() << '\n';
      return kExitUsage;
    }
    checker = std::move(created).value();
    const bool show_progress = ::isatty(STDERR_FILENO) != 0;
    web_asker = std::make_unique<web::CheckerWebLinkAsker>(
        *checker, [show_progress](std::size_t answered, std::size_t total) {
          if (!show_progress) return;
          std::cerr << '\r' << web::AskingProgressText(answered, total)
                    << (answered == total ? "\n" : "") << std::flush;
        });
    services.web_links = web_asker.get();
  }

  // A site run's logs go to a folder of the user's own unless a log folder
  // was chosen: the temporary folder is everybody's.
  const Option& log_folder_option = *FindOption(&RunOptions::log_folder);
  const bool log_folder_chosen =
      !settings
           .GetSetting(std::string(log_folder_option.section), std::string(log_folder_option.key))
           .empty();
  const std::string state_folder = log_folder_chosen ? std::string() : UserStateFolder();
  const std::string site_log_folder = log_folder_chosen ? options.log_folder : state_folder;
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  const std::string site_root = options.site_root;
  const auto discover = [&](const std::string& log_folder) {
    return DiscoverPages(command_line.paths, site_root, FullPath(SiteLogFolder(log_folder)),
                         !repairs);
  };
  Result<Discovery> discovered = discover(site_log_folder);
  if (!discovered) {
    std::cerr << "quorvel-check: " << discovered.error().Message() << '\n';
    return kExitUsage;
  }
  if (!discovered->single_page) options.log_folder = site_log_folder;
  // One folder is the site root unless another was given.
  if (options.site_root.empty()) options.site_root = discovered->only_folder;

  // Everything the run will write is known now: nothing of it may land on
  // what the run reads, nor on another thing it writes.
  RunWrites writes;
  writes.output = command_line.output.empty() ? std::string() : FullPath(command_line.output);
  if (discovered->single_page) {
    writes.log_file = options.log_file;
  } else {
    writes.log_tree = SiteLogFolder(options.log_folder);
  }
  if (const Status apart = CheckWritesApart(discovered->given, writes); !apart) {
    std::cerr << "quorvel-check: " << apart.error().Message() << '\n';
    return kExitUsage;
  }
  if (!discovered->single_page && !log_folder_chosen) {
    const bool own =
        !state_folder.empty() && MakePath(state_folder) && CheckOwnFolder(state_folder);
    if (!own) {
      // Without a folder of the user's own, a new one only the user may
      // enter: it holds no page and no output yet.
      Result<std::string> fresh = MakePrivateFolder(UserTempFolder() + "/quorvel-");
      if (!fresh) {
        std::cerr << "quorvel-check: " << fresh.error().Message() << '\n';
        return kExitWriteFailed;
      }
      options.log_folder = *fresh;
      writes.log_tree = SiteLogFolder(options.log_folder);
      discovered = discover(options.log_folder);
      if (!discovered) {
        std::cerr << "quorvel-check: " << discovered.error().Message() << '\n';
        return kExitUsage;
      }
    }
  }
  Discovery& discovery = *discovered;
  if (!discovery.single_page) {
    if (const Status made = MakePath(writes.log_tree); !made) {
      std::cerr << "quorvel-check: " << made.error().Message() << '\n';
      return kExitWriteFailed;
    }
    // Whoever owns the log folder decides where the logs land.
    if (const Status own = CheckOwnFolder(writes.log_tree); !own) {
      std::cerr << "quorvel-check: " << own.error().Message() << '\n';
      return kExitUsage;
    }
  }

  std::ofstream file;
  if (!command_line.output.empty()) {
    file.open(command_line.output, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "quorvel-check: cannot write " << command_line.output << '\n';
      return kExitWriteFailed;
    }
  }
  std::ostream& out = command_line.output.empty() ? std::cout : static_cast<std::ostream&>(file);

  int status = kExitClean;
  if (discovery.single_page) {
    const SitePage only_page = *discovery.pages->Next();
    const std::string& page = only_page.path;
    const bool table = command_line.format == OutputFormat::kTable;
    // JSON and TSV rows go through a spool, so a large page costs little
    // memory; the table needs every row for its column widths. Web answers
    // change rows long after they were added, so then every row stays in
    // memory until the page is done.
    const bool spooled =
        (command_line.format == OutputFormat::kJson || command_line.format == OutputFormat::kTsv) &&
        !options.check_web;
    std::optional<RowSpool> spool;
    std::optional<PageReport> report;
    if (spooled) {
      spool.emplace(MakePagePart(command_line.format, page, only_page.name));
      services.view = &*spool;
    } else if (!table) {
      report.emplace(MakePagePart(command_line.format, page, only_page.name), options.check_web);
      services.view = &*report;
    }
    PageResult result;
    result.page = page;
    result.name = only_page.name;
    result.outcome = ProcessPage(page, options, services);
    const RunOutcome& outcome = result.outcome;
    if (outcome.page_error) {
      std::cerr << "quorvel-check: " << outcome.page_error->Message() << '\n';
      return kExitUsage;
    }
    for (const RunNotice& notice : outcome.notices) {
      // The log's and the banner's failures have their own lines below.
      if (notice.kind == RunNotice::Kind::kLogNotWritten ||
          notice.kind == RunNotice::Kind::kBannerNotCopied) {
        continue;
      }
      prompts.ShowMessage(MessageIcon::kInformation, kApplicationTitle, notice.text);
    }
    const RunSummary summary = SummaryOf(page, outcome);
    if (table) {
      out << FormatTable(results, summary);
    } else {
      // One page is a site of one page: the same document, the same shape.
      result.text = spooled ? spool->Finish(summary) : report->Finish(summary);
      const auto writer = MakeReportWriter(command_line.format, out);
      SiteTotals totals;
      totals.Add(result);
      writer->AddPage(result);
      writer->Finish(totals);
      if (spooled && !spool->status()) {
        std::cerr << "quorvel-check: " << spool->status().error().Message() << '\n';
        return kExitWriteFailed;
      }
    }
    if (outcome.banner_warning) {
      std::cerr << "quorvel-check: warning: the banner was not copied: "
                << outcome.banner_warning->Message() << '\n';
    }
    if (outcome.log_error) {
      std::cerr << "quorvel-check: the log was not written: " << outcome.log_error->Message()
                << '\n';
      status = kExitWriteFailed;
    } else if (outcome.rewrite_error) {
      // Its message went out with the notices above.
      status = kExitWriteFailed;
    } else if (outcome.findings.failures() > 0) {
      status = kExitErrorsFound;
    }
  } else {
    const int jobs = command_line.jobs > 0
                         ? command_line.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto writer = MakeReportWriter(command_line.format, out);
    const SiteRunOutcome outcome =
        RunSite(*discovery.pages, options, services, jobs, command_line.format, *writer);
    for (const std::string& notice : outcome.notices) {
      prompts.ShowMessage(MessageIcon::kInformation, kApplicationTitle, notice);
    }
    for (const std::string& log_error : outcome.log_errors) {
      std::cerr << "quorvel-check: a log was not written: " << log_error << '\n';
    }
    // As for one page: a failed write outweighs a page that could not be
    // read, which outweighs the errors found.
    if (!outcome.log_errors.empty() || outcome.failed_rewrites > 0) {
      status = kExitWriteFailed;
    } else if (outcome.unreadable_pages > 0) {
      status = kExitUsage;
    } else if (outcome.totals.findings.failures() > 0) {
      status = kExitErrorsFound;
    }
  }
  out.flush();
  if (!out) {
    std::cerr << "quorvel-check: the output could not be written\n";
    return kExitWriteFailed;
  }
  return status;
}
