#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/collected_results.h"
#include "cli/terminal_prompts.h"
#include "foundation/app_paths.h"
#include "foundation/file_system.h"
#include "foundation/shell.h"
#include "optimizer/layout_checks.h"
#include "optimizer/optimization_run.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitErrorsFound = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLogNotWritten = 3;

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  using namespace quorvel::cli;

  CommandLine command_line;
  std::string err;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &command_line, &err)) {
    std::cerr << "quorvel-check: " << err << "\nTry 'quorvel-check --help'.\n";
    return kExitUsage;
  }
  if (command_line.help) {
    std::cout << UsageText();
    return kExitClean;
  }
  if (command_line.version) {
    std::cout << "quorvel-check " QUORVEL_VERSION "\n";
    return kExitClean;
  }
  // Pages name their files as a case-blind server would; so may the user.
  const auto page = ResolveExisting(command_line.page);
  if (!page || FolderExists(*page)) {
    std::cerr << "quorvel-check: no such page: " << command_line.page << '\n';
    return kExitUsage;
  }

  RunOptions options = FirstStartOptions(UserTempFolder());
  ApplyCommandLine(command_line, options);

  const std::string app_folder = ApplicationFolder();
  CollectedResults results;
  TerminalPrompts prompts(std::cin, std::cerr);
  SystemShell shell;
  RunServices services;
  services.application_folder = app_folder;
  services.data_folder = app_folder + "/Data/";
  services.view = &results;
  services.prompts = &prompts;
  services.shell = &shell;

  LayoutChecks layout;
  const RunOutcome outcome = ProcessPage(*page, true, options, layout, services);

  const RunSummary summary{*page, options.log_file, outcome.rating};
  switch (command_line.format) {
    case OutputFormat::kTable: std::cout << FormatTable(results, summary); break;
    case OutputFormat::kTsv: std::cout << FormatTsv(results); break;
    case OutputFormat::kJson: std::cout << FormatJson(results, summary); break;
  }
  std::cout.flush();
  if (!outcome.log_error.empty()) {
    std::cerr << "quorvel-check: the log was not written: " << outcome.log_error << '\n';
    return kExitLogNotWritten;
  }
  return outcome.errors > 0 ? kExitErrorsFound : kExitClean;
}
