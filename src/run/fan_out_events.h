#pragma once

#include <memory>
#include <vector>

#include "run/run_events.h"

namespace quorvel::run {

/// Tells a run's events to several RunEvents in turn, so one run feeds
/// several reports and a progress line. Each page gets the page events of
/// every one of them; they number a page's rows alike (in the order they
/// are added), so the first one's row numbers stand for all.
class FanOutEvents final : public RunEvents {
 public:
  /// Every one of `targets` must outlive this object.
  explicit FanOutEvents(std::vector<RunEvents*> targets) : targets_(std::move(targets)) {}

  void Started(const SiteLogs& logs) override;
  /// Whether any target wants rows.
  bool WantsRows() const override;
  std::unique_ptr<PageEvents> StartPage(const SitePage& page) override;
  void PageDone(const PageResult& result, PageEvents& page) override;
  void Dropped(std::unique_ptr<PageEvents> page) override;
  void Notice(const RunNotice& notice) override;
  void Progress(std::int64_t pages_done) override;
  /// Finishes every target; the first error, if any.
  Status Finish(const SiteTotals& totals) override;
  void Abandon() override;

 private:
  std::vector<RunEvents*> targets_;
};

}  // namespace quorvel::run
