#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "checker/link_target.h"
#include "checker/run_interfaces.h"
#include "run/file_stamp.h"
#include "run/kept_page.h"
#include "run/kept_targets.h"

namespace quorvel::run {

/// What a check leaves to keep: the record's head but for the targets, its
/// body, and the questions the check asked the disk.
struct RecordedPage {
  KeptHead head;
  std::string body;
  std::string rows;
  std::vector<TargetAnswer> answers;
};

/// Stands between a page's check and the view that shows it: everything
/// reaches the view as it comes, and what the check showed and read is
/// written down for a later run as it goes.
class PageRecorder final : public ResultsView, public CheckInputs {
 public:
  /// `base` is the page's, as the check resolves its links against it.
  /// `web_asked`: the run asks web links, whose answers a state does not
  /// keep, so a page with web links cannot be kept.
  PageRecorder(ResultsView& shown, const LinkBase& base, bool web_asked)
      : shown_(shown), body_(base), web_asked_(web_asked) {}

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void AddFinding(const Finding& finding) override;
  void IncrementProcessedObjects() override { shown_.IncrementProcessedObjects(); }
  void SetTotals(std::int64_t warnings, std::int64_t errors) override {
    shown_.SetTotals(warnings, errors);
  }
  void SetProgress(int percent) override { shown_.SetProgress(percent); }
  void SetBusy(bool busy) override { shown_.SetBusy(busy); }
  void SetWebLinksPending(std::size_t pending) override { shown_.SetWebLinksPending(pending); }

  void PageRead(std::string_view contents) override;
  void SizeLookedUp(const std::string& path, std::optional<std::uint64_t> size) override;
  void FolderLookedUp(const std::string& path, bool exists) override;
  void NameLookedUp(const std::string& path, const std::string& real) override;
  void AnchorsRead(const std::string& path, const Result<AnchorSet>& anchors) override;

  /// What to keep of the check that ended with `outcome`, the page stamped
  /// `stamp` before it was read; nullopt when the result cannot be kept (a
  /// failure anywhere, web answers).
  std::optional<RecordedPage> Finish(const RunOutcome& outcome, const FileStamp& stamp,
                                     std::uint64_t options);

 private:
  /// Writes the row that waits: a row may change until the next one comes.
  void WriteHeldRow();

  ResultsView& shown_;
  KeptBodyWriter body_;
  bool web_asked_;
  std::optional<std::uint64_t> content_;
  /// The last row, which may still change; its texts' room is used again.
  LinkObject held_row_;
  bool holding_ = false;
  std::size_t rows_ = 0;
  FindingTally tally_;
  /// A row changed after the next one came (only web answers do that, and
  /// a replay could not show it the same way), or a web link was asked.
  bool unkeepable_ = false;
  /// A target linked many times is asked as many times: the state makes
  /// them one.
  std::vector<TargetAnswer> answers_;
  std::unordered_set<std::string> anchor_pages_;
};

}  // namespace quorvel::run
