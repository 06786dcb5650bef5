#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checker/layout_checks.h"
#include "checker/link_exclusions.h"
#include "checker/run_interfaces.h"
#include "checker/run_options.h"
#include "checker/site_context.h"
#include "foundation/error.h"
#include "foundation/file_system.h"
#include "foundation/shell.h"

namespace quorvel {

/// What a run needs from the program around it.
struct RunServices {
  /// Holds the report template and the banner; ends in '/'.
  std::string data_folder;
  ResultsView* view = nullptr;
  Shell* shell = nullptr;
  /// Creates documents for broken links under AutoRepair; none means every
  /// repair fails.
  BrokenLinkRepairer* repairer = nullptr;
  /// Asks web links when RunOptions::check_web is on; none means they are
  /// only listed.
  WebLinkAsker* web_links = nullptr;
  /// Shared by the pages of one site run; none means the run keeps its own.
  SiteContext* site = nullptr;
  /// What earlier runs on this thread found on disk, for runs of many pages
  /// that change no file (no AutoRepair, no rewrites): a target linked from
  /// every page is then looked up once. None means the run keeps its own.
  FileLookup* lookup = nullptr;
  /// Told what the check read; none means nobody keeps it.
  CheckInputs* inputs = nullptr;
  /// Local links it excludes are listed as kExcluded, not looked up; none
  /// excludes nothing.
  const LinkExclusions* exclusions = nullptr;
};

/// Something the user should be told once the run is over.
struct RunNotice {
  enum class Kind {
    kReportTemplateMissing,  ///< information: the log fell back to plain text
    kPageUnreadable,         ///< critical: the page could not be read; nothing ran
    kLocalUseFailed,         ///< critical: the page could not be rewritten for local use
    kEmptyLinesFailed,       ///< critical: the page's empty lines could not be erased
    kLogNotWritten,          ///< critical: the log file could not be written
    kBannerNotCopied,        ///< exclamation: the HTML log went without its banner
    kViewerNotStarted,       ///< exclamation: the log was written, its viewer did not start
  };
  Kind kind;
  std::string text;

  bool operator==(const RunNotice&) const = default;
};

/// How a run ended.
struct RunOutcome {
  std::int64_t processed = 0;
  std::int64_t warnings = 0;
  std::int64_t errors = 0;
  /// 1 to 5; 0 for a page that could not be read, which has none.
  int rating = 5;
  /// Links passed over because they were not the first of their kind on a
  /// line (only without RunOptions::every_link).
  std::int64_t unchecked = 0;
  /// What became of the page's web links (RunOptions::check_web).
  WebLinkTally web_links;
  /// Every finding counted by kind and severity; its errors and warnings
  /// are `errors` and `warnings`.
  FindingTally findings;
  /// The skeleton tags and whether the page had them (all unseen when the
  /// layout checks were off).
  LayoutChecks layout;
  /// The log file the run wrote, and the viewer it was (or would be) shown in.
  std::string log_file;
  std::string viewer;
  /// The report template was missing, so a plain-text log was written.
  bool fell_back_to_plain_text = false;
  /// Why the log file was not written; none when it was.
  std::optional<Error> log_error;
  /// Why the page could not be read; the run then stopped before anything
  /// was written. None when it was read.
  std::optional<Error> page_error;
  /// Why a requested rewrite of the page failed (the page is unchanged).
  std::optional<Error> rewrite_error;
  /// Why the banner could not be copied beside the HTML log, which was
  /// written all the same.
  std::optional<Error> banner_warning;
  std::vector<RunNotice> notices;
};

/// The title of message boxes.
inline constexpr const char* kApplicationTitle = "Quorvel 98";

/// What the rewrites a run asks for (RunOptions::opt_for_local and
/// erase_empty_lines) did to a page.
struct PageRewrites {
  /// The page's size before them, which its log names.
  std::uint64_t size_before = 0;
  /// Why a rewrite failed (the page is unchanged by it).
  std::optional<Error> error;
  /// The failures as the user is told them.
  std::vector<RunNotice> notices;
};

/// Reads `page` and makes the rewrites `options` ask for, when the page
/// lies inside the site root once links are followed (a page outside is
/// left as it is, with the error). Fails, changing nothing, when the page
/// is not a readable regular file. A run over many
/// pages rewrites every page this way before it checks any, so that each
/// page sees the others as they end up, whatever order pages run in.
Result<PageRewrites> RewriteForRun(const std::string& page, const RunOptions& options);

/// The viewer a run with `options` shows its log in: the one set, or the
/// default one when none is set or the log fell back to plain text.
std::string ViewerOf(const RunOptions& options, bool fell_back_to_plain_text);

/// The outcome of a page, or of a folder of pages, that could not be read:
/// `page_error`, its notice and one finding of kind kUnreadable about
/// `path` (told to `view` too, when there is one), and no rating.
RunOutcome UnreadableOutcome(const std::string& path, const Error& error, ResultsView* view);

/// One optimization run over `page`, which must exist: optional rewrites, a
/// row per linked object, layout findings, rating, log file and viewer. A
/// page that is not a readable regular file stops the run at once, with
/// the UnreadableOutcome.
RunOutcome ProcessPage(const std::string& page, const RunOptions& options,
                       const RunServices& services);

/// ProcessPage over a page whose rewrites RewriteForRun has made already:
/// `rewritten` is what it gave, and its error stops the run as an
/// unreadable page does.
RunOutcome ProcessRewrittenPage(const std::string& page, const Result<PageRewrites>& rewritten,
                                const RunOptions& options, const RunServices& services);

}  // namespace quorvel
