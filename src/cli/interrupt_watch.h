#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "run/cancellation.h"

namespace quorvel::cli {

/// Turns SIGINT and SIGTERM into a cancelled run, so the program ends the
/// way it chooses (files it was writing removed, reports kept as they were)
/// rather than wherever the signal finds it. The signals are blocked in every
/// thread and taken by a thread of its own, which cancels the run and calls
/// `on_signal` there. A second signal ends the program at once, as it would
/// without this: a run stuck on a question is not kept alive.
class InterruptWatch final {
 public:
  /// Must be made before any other thread starts: threads inherit the
  /// blocked signals from the one that starts them.
  InterruptWatch(run::Cancellation& cancel, std::function<void()> on_signal);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  /// The signal that came, or 0 while none did.
  int signal() const { return signal_.load(); }

 private:
  void Watch();
  /// Waits for a signal, or for the watch to stop (0).
  int Wait();

  run::Cancellation& cancel_;
  std::function<void()> on_signal_;
  std::atomic<int> signal_{0};
  /// The signals as they come, and a wake-up when the watch should stop.
  int signals_fd_ = -1;
  int stop_fd_ = -1;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::thread thread_;
};

/// The exit status of a program ended by `signal`: 128 plus its number, as
/// shells report it (130 for SIGINT, 143 for SIGTERM).
constexpr int ExitStatusOfSignal(int signal) { return 128 + signal; }

}  // namespace quorvel::cli
