#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/link_object.h"
#include "checker/page_anchors.h"
#include "foundation/error.h"
#include "log/log_body.h"

namespace quorvel {

/// What a finding is about; each kind has its own log entry or row status.
enum class FindingKind {
  kBrokenLink,     ///< a local href whose target is missing
  kMissingObject,  ///< a local src whose target is missing
  kBrokenAnchor,   ///< the target page lacks the link's '#name'
  kBrokenWebLink,  ///< a web link that was asked and did not answer with 2xx
  kSizeLimit,      ///< the target is bigger than its extension's limit
  kLetterCase,     ///< the target was found only by ignoring letter case
  kLayout,         ///< a skeleton tag is missing
  /// A page, a folder of the site or a linked page could not be read, so
  /// what it holds was not checked: the message gives the system's reason.
  kUnreadable,
};
inline constexpr std::size_t kFindingKindCount = 8;
static_assert(static_cast<std::size_t>(FindingKind::kUnreadable) + 1 == kFindingKindCount);

/// Whether findings of `kind` count in the page's rating and the log's
/// totals. A missing object has no log entry and costs no rating point, yet
/// a report for other programs still fails on it.
constexpr bool CountsInRating(FindingKind kind) { return kind != FindingKind::kMissingObject; }

/// One thing a run found wrong, as reports for other programs list it.
struct Finding {
  FindingKind kind = FindingKind::kBrokenLink;
  /// Decided here once: every report fails on errors and only lists warnings.
  Severity severity = Severity::kError;
  /// 1-based; 0 when the finding is about the whole page.
  std::int64_t line = 0;
  std::int64_t column = 0;
  /// The link as written (the tag's text for a layout finding).
  std::string link;
  /// Plain text, one line.
  std::string message;
  /// The row it is about, as AddRow numbered it; none for a layout finding.
  std::optional<std::size_t> row;

  bool operator==(const Finding&) const = default;
};

/// How many findings of each kind and severity a run made: the one count
/// every total, report and exit status is taken from.
struct FindingTally {
  std::array<std::int64_t, kFindingKindCount> kinds{};
  /// Errors and warnings as the rating and the log count them.
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  /// Errors the rating leaves out (see CountsInRating).
  std::int64_t unrated_errors = 0;

  void Add(const Finding& finding) {
    ++kinds[static_cast<std::size_t>(finding.kind)];
    if (finding.severity == Severity::kWarning) {
      ++warnings;
    } else {
      ++(CountsInRating(finding.kind) ? errors : unrated_errors);
    }
  }
  FindingTally& operator+=(const FindingTally& other) {
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] += other.kinds[i];
    errors += other.errors;
    warnings += other.warnings;
    unrated_errors += other.unrated_errors;
    return *this;
  }
  std::int64_t Of(FindingKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
  /// What a check fails on: every error, whether the rating counts it or not.
  std::int64_t failures() const { return errors + unrated_errors; }

  bool operator==(const FindingTally&) const = default;
};

/// How the web links of a run fared (RunOptions::check_web), one count per
/// row.
struct WebLinkTally {
  /// Answered, by their servers or from the cache of earlier runs.
  std::int64_t asked = 0;
  /// Of those asked, the ones that did not work.
  std::int64_t broken = 0;
  /// Of those asked, the ones whose answer came from the cache.
  std::int64_t from_cache = 0;
  /// Not asked: an exclude pattern matched them.
  std::int64_t excluded = 0;
  /// Not answered: the run was cancelled first.
  std::int64_t not_checked = 0;

  std::int64_t fine() const { return asked - broken; }
  WebLinkTally& operator+=(const WebLinkTally& other) {
    asked += other.asked;
    broken += other.broken;
    from_cache += other.from_cache;
    excluded += other.excluded;
    not_checked += other.not_checked;
    return *this;
  }

  bool operator==(const WebLinkTally&) const = default;
};

/// Where a run shows its rows, counters and progress as it goes.
class ResultsView {
 public:
  virtual ~ResultsView() = default;
  /// Adds a row at the end and returns its index.
  virtual std::size_t AddRow(const LinkObject& object) = 0;
  /// A row changes only until the next row is added, except a web link's
  /// row, which changes when its answer comes after the page was scanned.
  virtual void UpdateRow(std::size_t index, const LinkObject& object) = 0;
  /// A finding, reported after the row it is about and before the next row;
  /// a broken web link's once every web link of the page was answered.
  virtual void AddFinding(const Finding& /*finding*/) {}
  /// The processed-objects counter goes up by one. The view owns the count,
  /// so a second run in the same view goes on counting from where it stood.
  virtual void IncrementProcessedObjects() = 0;
  virtual void SetTotals(std::int64_t warnings, std::int64_t errors) = 0;
  virtual void SetProgress(int percent) = 0;
  /// The run is busy (true) or done (false): the GUI shows the hourglass.
  virtual void SetBusy(bool /*busy*/) {}
  /// How many web links are still being asked; 0 when none are.
  virtual void SetWebLinksPending(std::size_t /*pending*/) {}
};

/// Asks servers whether web links work.
class WebLinkAsker {
 public:
  using OnAnswer = std::function<void(std::size_t index, const WebLinkStatus& status)>;
  virtual ~WebLinkAsker() = default;
  /// Asks each of `urls` (as written) and calls `on_answer` once per url, on
  /// the calling thread, as the answers come in. Returns when every url was
  /// answered, or when the asking was cancelled: then some urls get no
  /// answer.
  virtual void Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) = 0;
};

/// Told what a page's check read besides the options: the page and every
/// answer it had from the disk. A run that keeps these can tell later,
/// without checking the page again, whether its result still stands.
class CheckInputs {
 public:
  virtual ~CheckInputs() = default;
  /// The page's text, as the checks read it.
  virtual void PageRead(std::string_view contents) = 0;
  /// A file's size as the lookup answered it (FileLookup::Size); nullopt
  /// when nothing matched.
  virtual void SizeLookedUp(const std::string& path, std::optional<std::uint64_t> size) = 0;
  /// Whether a folder exists (FolderExists).
  virtual void FolderLookedUp(const std::string& path, bool exists) = 0;
  /// The name a path has on disk (FileLookup::Resolve, else the path).
  virtual void NameLookedUp(const std::string& path, const std::string& real) = 0;
  /// The anchors of the page at `path`, or why they could not be read.
  virtual void AnchorsRead(const std::string& path, const Result<AnchorSet>& anchors) = 0;
};

/// Creates the missing document of a broken link.
class BrokenLinkRepairer {
 public:
  virtual ~BrokenLinkRepairer() = default;
  /// `link` is the link as written on `page` (letter case kept, with its '#'
  /// or '?' part), `out_file` the resolved document it points to, and
  /// `confine_folder` the folder tree every write must stay in. An error
  /// when the document was not written.
  virtual Status Repair(const std::string& page, const std::string& link,
                        const std::string& out_file, const std::string& confine_folder) = 0;
};

}  // namespace quorvel
