#include "gui/window_run_events.h"

#include <utility>

namespace quorvel {

std::size_t WindowPage::AddRow(const LinkObject& object) {
  if (!live_) {
    record_.rows.push_back(object);
    return record_.rows.size() - 1;
  }
  emit events_.rowAdded(object);
  return events_.next_row_++;
}

void WindowPage::UpdateRow(std::size_t index, const LinkObject& object) {
  if (!live_) {
    if (index < record_.rows.size()) record_.rows[index] = object;
    return;
  }
  emit events_.rowUpdated(index, object);
}

void WindowPage::AddFinding(const Finding& finding) { record_.findings.push_back(finding); }

// A site's counters and bar are the window's sums over whole pages; only
// one page alone shows its own as it goes.
void WindowPage::IncrementProcessedObjects() {
  if (live_) emit events_.objectProcessed();
}

void WindowPage::SetTotals(std::int64_t warnings, std::int64_t errors) {
  if (live_) emit events_.totalsSet(warnings, errors);
}

void WindowPage::SetProgress(int percent) {
  if (live_) emit events_.progressSet(percent);
}

void WindowPage::SetBusy(bool busy) {
  if (live_) emit events_.busySet(busy);
}

void WindowPage::SetWebLinksPending(std::size_t pending) {
  // Pages checked side by side each ask their own links: the window shows
  // the sum.
  const auto change = static_cast<std::int64_t>(pending) - static_cast<std::int64_t>(pending_);
  pending_ = pending;
  const std::int64_t total = events_.pending_.fetch_add(change) + change;
  emit events_.webLinksPendingSet(static_cast<quint64>(total < 0 ? 0 : total));
}

void WindowRunEvents::Started(const run::SiteLogs& logs) {
  if (!single_page_) emit siteStarted(QString::fromStdString(logs.index));
}

std::unique_ptr<WindowPage> WindowRunEvents::Start(const run::SitePage& /*page*/) {
  return std::make_unique<WindowPage>(*this, single_page_);
}

void WindowRunEvents::Done(const run::PageResult& result, WindowPage& page) {
  viewer_ = result.outcome.viewer;
  CheckedPageRecord record = std::move(page.record());
  record.result = result;
  emit pageChecked(record);
}

void WindowRunEvents::Notice(const RunNotice& notice) { notices_.push_back(notice); }

void WindowRunEvents::Progress(std::int64_t pages_done) { emit pagesDone(pages_done); }

}  // namespace quorvel
