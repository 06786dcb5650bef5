#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/link_object.h"
#include "checker/link_target.h"
#include "checker/optimization_run.h"
#include "checker/run_interfaces.h"
#include "run/file_stamp.h"
#include "run/kept_bytes.h"
#include "run/stored_page.h"

namespace quorvel::run {

/// What tells whether a kept page still stands.
struct KeptHead {
  /// The page as it was read: its stamp (taken before the read) and a
  /// digest of its text.
  FileStamp stamp;
  std::uint64_t content = 0;
  /// A digest of the run's options that shape a page's result.
  std::uint64_t options = 0;
  /// The page's log, which a re-run leaves as it is.
  std::string log_file;
  /// The targets the check asked about, as the state numbers them.
  std::vector<std::uint64_t> targets;
};

/// A finding, and how many of the page's rows came before it.
struct KeptFinding {
  Finding finding;
  std::size_t rows_before = 0;

  bool operator==(const KeptFinding&) const = default;
};

/// One page's part of a run as a kept state holds it: what the page was,
/// what shaped its result, and the result as the check showed it, so that a
/// later run can tell whether it still stands and show it again unchanged.
struct KeptPage {
  KeptHead head;
  /// How the check ended (a page whose check failed anywhere is not kept);
  /// its log file is the head's and its tally the sum of `findings`.
  RunOutcome outcome;
  /// The rows as they stood when the page was done, and the findings.
  std::vector<LinkObject> rows;
  /// How many rows the check showed, read or not.
  std::uint64_t row_count = 0;
  std::vector<KeptFinding> findings;
};

/// What shows a page again, in two parts a state keeps apart: the body
/// (the outcome, the findings, and a digest of the rows), which every re-run
/// reads, and the rows, which only a view that shows rows needs.
struct KeptBody {
  std::string body;
  std::string rows;
};

/// Writes the part of a record that shows the page: its rows and findings
/// as they come, then the outcome. `base` is the page's: targets are
/// written as where they part from its path.
class KeptBodyWriter final {
 public:
  explicit KeptBodyWriter(LinkBase base);

  /// The rows in order; each finding with the number of rows before it.
  void AddRow(const LinkObject& row);
  void AddFinding(const Finding& finding, std::size_t rows_before);
  /// The body and the rows, once the check ended with `outcome`.
  KeptBody Finish(const RunOutcome& outcome);

 private:
  LinkBase base_;
  ByteWriter findings_;
  ByteWriter rows_;
  std::uint64_t finding_count_ = 0;
  std::uint64_t row_count_ = 0;
  std::int64_t finding_line_ = 0;
  std::int64_t row_line_ = 0;
};

/// The record of a page: `head` and the `body` a KeptBodyWriter made, with
/// a digest of both and of `base` that tells damage and mix-ups.
std::string SealKeptPage(const KeptHead& head, std::string_view body, const LinkBase& base);

/// The record (SealKeptPage) and the rows of the whole of `page`.
StoredPage EncodeKeptPage(const KeptPage& page, const LinkBase& base);

/// The digest a body holds of the page's `rows`.
std::uint64_t KeptRowsDigest(std::string_view rows, const LinkBase& base);

/// How much of a record to read.
enum class KeptParts {
  kHead,      ///< what tells whether the page still stands
  kFindings,  ///< and the outcome and findings, without the rows
  kWhole,
};

/// The page the record `bytes` and its `rows` hold, or nullopt when they
/// are damaged, cut short, not each other's or were made for another page
/// or site root. What `parts` leaves out is left empty, and the rows are
/// read only for the whole page. `body` (when given) gets the record's
/// body, to read later (DecodeKeptBody) or seal anew with another head.
std::optional<KeptPage> DecodeKeptPage(std::string_view bytes, const LinkBase& base,
                                       KeptParts parts, std::string_view* body = nullptr,
                                       std::string_view rows = {});

/// Reads the `body` of a record DecodeKeptPage found whole, and its `rows`,
/// into `page`, as much as `parts` says; false when either is damaged.
bool DecodeKeptBody(std::string_view body, std::string_view rows, const LinkBase& base,
                    KeptParts parts, KeptPage& page);

/// Shows the kept page in `view` as its check showed it: its rows (when it
/// has them) and findings in the order they came, with the counters.
void ShowKeptPage(const KeptPage& page, ResultsView& view);

}  // namespace quorvel::run
