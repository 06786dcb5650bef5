#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace quorvel::run {

/// Asks a run to stop: no page starts after Cancel, and what was asked to
/// stop with it (the web requests in flight) stops at once. Any thread may
/// cancel; a run looks at it between pages.
class Cancellation final {
 public:
  Cancellation() = default;
  Cancellation(const Cancellation&) = delete;
  Cancellation& operator=(const Cancellation&) = delete;

  void Cancel();
  bool cancelled() const { return cancelled_.load(); }

  /// `stop` is called once, on the thread that cancels; at once when the run
  /// is cancelled already. Whatever `stop` touches must outlive this object
  /// or the run.
  void OnCancel(std::function<void()> stop);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::vector<std::function<void()>> stops_;
};

}  // namespace quorvel::run
