/*
 * Turns each event of a page into a signal of the WindowRunEvents object the page was made with.
 * Start makes a page that keeps no state of its own. Row numbers come from one counter on the
 * shared object, so the first row of the second page follows on from the last row of the first.
 * Done keeps only the viewer of the page that finished last.
 */
#include "gui/window_run_events.h"

namespace quorvel {

std::size_t WindowPage::AddRow(const LinkObject& object) {
  emit events_.rowAdded(object);
  // The post-increment hands back the number before the step, so the run's first row is 0.
  return events_.next_row_++;
}

void WindowPage::UpdateRow(std::size_t index, const LinkObject& object) {
  emit events_.rowUpdated(index, object);
}

void WindowPage::IncrementProcessedObjects() { emit events_.objectProcessed(); }

void WindowPage::SetTotals(std::int64_t warnings, std::int64_t errors) {
  emit events_.totalsSet(warnings, errors);
}

void WindowPage::SetProgress(int percent) { emit events_.progressSet(percent); }

void WindowPage::SetBusy(bool busy) { emit events_.busySet(busy); }

void WindowPage::SetWebLinksPending(std::size_t pending) {
  emit events_.webLinksPendingSet(pending);
}

std::unique_ptr<WindowPage> WindowRunEvents::Start(const run::SitePage& /*page*/) {
  return std::make_unique<WindowPage>(*this);
}

void WindowRunEvents::Done(const run::PageResult& result, WindowPage& /*page*/) {
  viewer_ = result.outcome.viewer;
}

void WindowRunEvents::Notice(const RunNotice& notice) { notices_.push_back(notice); }

}  // namespace quorvel
