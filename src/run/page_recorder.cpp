/*
 * PageRecorder passes every view call on to the shown view and writes the rows and findings into a
 * kept body as they come. The last row is held back, since it may still be updated, and is written
 * only when the next row arrives or in Finish. Disk answers are gathered alongside. Finish turns
 * all of it into a record only when nothing on the way made the check unkeepable.
 */
#include "run/page_recorder.h"

#include <utility>

#include "run/content_digest.h"

namespace quorvel::run {

namespace {

bool IsWebRow(const LinkObject& row) {
  return row.kind == ObjectKind::kWebLink || row.kind == ObjectKind::kBrokenWebLink;
}

}  // namespace

void PageRecorder::WriteHeldRow() {
  if (!holding_) return;
  // With web links asked, a web row's answer cannot be replayed from a state, so the page stops
  // being keepable.
  if (web_asked_ && IsWebRow(held_row_)) unkeepable_ = true;
  body_.AddRow(held_row_);
  holding_ = false;
}

std::size_t PageRecorder::AddRow(const LinkObject& object) {
  WriteHeldRow();
  held_row_ = object;
  holding_ = true;
  ++rows_;
  return shown_.AddRow(object);
}

void PageRecorder::UpdateRow(std::size_t index, const LinkObject& object) {
  // Only the held row can still change: after three AddRow calls rows_ is 3, so index 2 updates
  // it, while index 1 is already written and makes the page unkeepable.
  if (holding_ && index + 1 == rows_) {
    held_row_ = object;
  } else {
    unkeepable_ = true;
  }
  shown_.UpdateRow(index, object);
}

void PageRecorder::AddFinding(const Finding& finding) {
  // The finding is tied to the count of rows added so far, the held row included.
  body_.AddFinding(finding, rows_);
  tally_.Add(finding);
  shown_.AddFinding(finding);
}

void PageRecorder::PageRead(std::string_view contents) { content_ = DigestOf(contents); }

void PageRecorder::SizeLookedUp(const std::string& path, std::optional<std::uint64_t> size) {
  answers_.push_back({TargetAnswer::Kind::kSize, path, SizeAnswer(size)});
}

void PageRecorder::FolderLookedUp(const std::string& path, bool exists) {
  answers_.push_back({TargetAnswer::Kind::kFolder, path, FolderAnswer(exists)});
}

void PageRecorder::NameLookedUp(const std::string& path, const std::string& real) {
  answers_.push_back({TargetAnswer::Kind::kName, path, NameAnswer(path, real)});
}

void PageRecorder::AnchorsRead(const std::string& path, const Result<AnchorSet>& anchors) {
  // A page asks for the anchors of a page once per link to it: the digest
  // is made once.
  if (!anchor_pages_.insert(path).second) return;
  answers_.push_back({TargetAnswer::Kind::kAnchors, path, AnchorsAnswer(anchors)});
}

std::optional<RecordedPage> PageRecorder::Finish(const RunOutcome& outcome, const FileStamp& stamp,
                                                 std::uint64_t options) {
  // The held row must reach the body before it is finished or checked for web rows.
  WriteHeldRow();
  // No record without read contents, after any error or warning, or when the findings tallied here
  // differ from the outcome's.
  if (!content_ || unkeepable_ || outcome.page_error || outcome.log_error ||
      outcome.rewrite_error || outcome.banner_warning || !(tally_ == outcome.findings)) {
    return std::nullopt;
  }
  RecordedPage page;
  page.head.stamp = stamp;
  page.head.content = *content_;
  page.head.options = options;
  page.head.log_file = outcome.log_file;
  KeptBody kept = body_.Finish(outcome);
  page.body = std::move(kept.body);
  page.rows = std::move(kept.rows);
  page.answers = std::move(answers_);
  return page;
}

}  // namespace quorvel::run
