#pragma once

#include <cstdint>
#include <string>

#include "foundation/shell.h"
#include "optimizer/layout_checks.h"
#include "optimizer/run_interfaces.h"
#include "optimizer/run_options.h"

namespace quorvel {

/// What a run needs from the program around it.
struct RunServices {
  /// Holds the temporary file of page rewrites.
  std::string application_folder;
  /// Holds the report template and the banner; ends in '/'.
  std::string data_folder;
  ResultsView* view = nullptr;
  UserPrompts* prompts = nullptr;
  Shell* shell = nullptr;
  /// Creates documents for broken links under AutoRepair; none means every
  /// repair fails.
  BrokenLinkRepairer* repairer = nullptr;
};

/// How a run ended.
struct RunOutcome {
  std::int64_t warnings = 0;
  std::int64_t errors = 0;
  int rating = 5;
  /// The report template was missing, so a plain-text log was written.
  bool fell_back_to_plain_text = false;
  /// Empty when the log file was written; otherwise why it was not.
  std::string log_error;
  /// Why the page could not be read; the run then stopped before anything
  /// was written. Empty when it was read.
  std::string page_error;
  /// Why a requested rewrite of the page failed (the page is unchanged).
  std::string rewrite_error;
  /// Why the banner could not be copied beside the HTML log, which was
  /// written all the same.
  std::string banner_warning;
};

/// The title of message boxes.
inline constexpr const char* kApplicationTitle = "Quorvel 98";

/// One optimization run over `source`, which must be a readable file (else
/// only `page_error` is set): optional rewrites,
/// a row per linked object, layout findings, rating, log file and viewer.
/// With `check_links` false no link is scanned. `options.default_viewer`
/// falls back to "notepad.exe" as the run goes. `layout` is the window's
/// layout table; the run resets it first.
RunOutcome ProcessPage(const std::string& source, bool check_links, RunOptions& options,
                       LayoutChecks& layout, const RunServices& services);

}  // namespace quorvel
