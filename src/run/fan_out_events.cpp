/*
 * Passes one run's events to several RunEvents targets and wraps their per-page events in a
 * private FanOutPage. StartPage builds one inner page per target in the order of `targets_`, so
 * inner page i always belongs to target i. PageDone and Dropped depend on that order to hand each
 * inner page back to its own target. Every event reaches every target in turn, and Finish keeps
 * only the first failing Status.
 */
#include "run/fan_out_events.h"

#include <utility>

namespace quorvel::run {

namespace {

/// A page's events for each target, in the targets' order.
class FanOutPage final : public PageEvents {
 public:
  explicit FanOutPage(std::vector<std::unique_ptr<PageEvents>> pages) : pages_(std::move(pages)) {}

  // Every inner page is told about the row, but only the first page's index is returned, because
  // all targets number rows alike. With no inner pages the result is 0.
  std::size_t AddRow(const LinkObject& object) override {
    std::size_t index = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const std::size_t added = pages_[i]->AddRow(object);
      if (i == 0) index = added;
    }
    return index;
  }
  void UpdateRow(std::size_t index, const LinkObject& object) override {
    for (const auto& page : pages_) page->UpdateRow(index, object);
  }
  void AddFinding(const Finding& finding) override {
    for (const auto& page : pages_) page->AddFinding(finding);
  }
  void IncrementProcessedObjects() override {
    for (const auto& page : pages_) page->IncrementProcessedObjects();
  }
  void SetTotals(std::int64_t warnings, std::int64_t errors) override {
    for (const auto& page : pages_) page->SetTotals(warnings, errors);
  }
  void SetProgress(int percent) override {
    for (const auto& page : pages_) page->SetProgress(percent);
  }
  void SetBusy(bool busy) override {
    for (const auto& page : pages_) page->SetBusy(busy);
  }
  void SetWebLinksPending(std::size_t pending) override {
    for (const auto& page : pages_) page->SetWebLinksPending(pending);
  }
  void Checked(const PageResult& result) override {
    for (const auto& page : pages_) page->Checked(result);
  }
  // A single target that wants rows is enough for rows to be built for all of them.
  bool WantsRows() const override {
    for (const auto& page : pages_) {
      if (page->WantsRows()) return true;
    }
    return false;
  }
  void RowsPassedOver(std::uint64_t count) override {
    for (const auto& page : pages_) page->RowsPassedOver(count);
  }

  std::vector<std::unique_ptr<PageEvents>>& pages() { return pages_; }

 private:
  std::vector<std::unique_ptr<PageEvents>> pages_;
};

}  // namespace

bool FanOutEvents::WantsRows() const {
  for (const RunEvents* target : targets_) {
    if (target->WantsRows()) return true;
  }
  return false;
}

void FanOutEvents::Started(const SiteLogs& logs) {
  for (RunEvents* target : targets_) target->Started(logs);
}

// Each target's page is put at the same position as the target, which PageDone and Dropped rely
// on.
std::unique_ptr<PageEvents> FanOutEvents::StartPage(const SitePage& page) {
  std::vector<std::unique_ptr<PageEvents>> pages;
  pages.reserve(targets_.size());
  for (RunEvents* target : targets_) pages.push_back(target->StartPage(page));
  return std::make_unique<FanOutPage>(std::move(pages));
}

// `page` must be one this object's StartPage returned, since it is cast back to FanOutPage without
// a check.
void FanOutEvents::PageDone(const PageResult& result, PageEvents& page) {
  auto& pages = static_cast<FanOutPage&>(page).pages();
  for (std::size_t i = 0; i < targets_.size(); ++i) targets_[i]->PageDone(result, *pages[i]);
}

// Each inner page is moved out to its own target. The emptied FanOutPage is destroyed when `page`
// goes out of scope.
void FanOutEvents::Dropped(std::unique_ptr<PageEvents> page) {
  auto& pages = static_cast<FanOutPage&>(*page).pages();
  for (std::size_t i = 0; i < targets_.size(); ++i) targets_[i]->Dropped(std::move(pages[i]));
}

void FanOutEvents::Notice(const RunNotice& notice) {
  for (RunEvents* target : targets_) target->Notice(notice);
}

void FanOutEvents::Progress(std::int64_t pages_done) {
  for (RunEvents* target : targets_) target->Progress(pages_done);
}

Status FanOutEvents::Finish(const SiteTotals& totals) {
  Status first;
  for (RunEvents* target : targets_) {
    // Every target is finished even after one fails. A failure replaces `first` only while `first`
    // is still OK. For example, with results ok, A, B the outcome is A.
    if (Status finished = target->Finish(totals); !finished && first) first = std::move(finished);
  }
  return first;
}

void FanOutEvents::Abandon() {
  for (RunEvents* target : targets_) target->Abandon();
}

}  // namespace quorvel::run
