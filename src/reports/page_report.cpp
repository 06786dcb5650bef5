/*
 * Holds a page's rows until they can no longer change, then hands each one to the format's
 * PagePart together with its findings; every finding also goes straight to the part as it comes.
 * Rows are numbered from zero across the whole page. held_ covers the numbers from first_held_ on,
 * and Release empties it in row order.
 */
#include "reports/page_report.h"

#include <algorithm>
#include <ostream>

namespace quorvel::reports {

void PutPageText(std::ostream& out, const PageText& text) {
  out << text.head;
  if (text.spooled) text.spooled(out);
  out << text.body << text.tail;
}

PageReport::PageReport(std::unique_ptr<PagePart> part, bool keep_rows)
    : part_(std::move(part)), keep_rows_(keep_rows) {}

std::size_t PageReport::AddRow(const LinkObject& object) {
  // Without kept rows, adding a row first releases all waiting ones, so only the newest row waits.
  if (!keep_rows_) Release();
  // Assigning over a row kept from before uses its texts' room again.
  if (held_count_ < held_.size()) {
    held_[held_count_] = object;
  } else {
    held_.push_back(object);
  }
  ++held_count_;
  // Numbers keep counting across releases: with two rows released and one held, the next row gets
  // 3.
  return first_held_ + held_count_ - 1;
}

void PageReport::UpdateRow(std::size_t index, const LinkObject& object) {
  // Updates to rows already released are dropped, so the part sees each row as it stood when
  // released.
  if (index >= first_held_ && index - first_held_ < held_count_) {
    held_[index - first_held_] = object;
  }
}

void PageReport::AddFinding(const Finding& finding) {
  part_->AddFinding(finding);
  // Only findings about rows still waiting are held for Release.
  if (finding.row && *finding.row >= first_held_ && *finding.row - first_held_ < held_count_) {
    held_findings_.push_back(finding);
  }
}

void PageReport::Release() {
  // Findings come in row order unless rows waited for web answers.
  std::stable_sort(held_findings_.begin(), held_findings_.end(),
                   [](const Finding& a, const Finding& b) { return *a.row < *b.row; });
  auto finding = held_findings_.begin();
  for (std::size_t i = 0; i < held_count_; ++i) {
    const std::size_t row = first_held_ + i;
    const auto first = finding;
    while (finding != held_findings_.end() && *finding->row == row) ++finding;
    part_->AddRow(held_[i], std::span<const Finding>(first, finding));
  }
  first_held_ += held_count_;
  held_count_ = 0;
  held_findings_.clear();
}

PageText PageReport::Finish(const RunSummary& summary) {
  Release();
  return part_->Finish(summary);
}

}  // namespace quorvel::reports
