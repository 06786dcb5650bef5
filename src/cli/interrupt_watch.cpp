#include "cli/interrupt_watch.h"

#include <signal.h>

#include <ctime>

namespace quorvel::cli {

namespace {

sigset_t Interrupts() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch(run::Cancellation& cancel, std::function<void()> on_signal)
    : cancel_(cancel), on_signal_(std::move(on_signal)) {
  const sigset_t set = Interrupts();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  thread_.join();
}

void InterruptWatch::Watch() {
  const sigset_t set = Interrupts();
  // Looks up now and then to see whether it should stop: no signal can wake
  // a thread waiting for one but a signal.
  timespec wait{0, 100'000'000};
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    const int got = ::sigtimedwait(&set, nullptr, &wait);
    if (got < 0) continue;  // timed out or interrupted
    signal_.store(got);
    // No handler was ever set, so the next signal takes its default course
    // on this thread, the only one that lets it through, and ends the
    // program, even while what follows waits for a question's answer.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    cancel_.Cancel();
    if (on_signal_) on_signal_();
    break;
  }
  std::unique_lock lock(mutex_);
  stopping_.wait(lock, [this] { return stop_; });
}

}  // namespace quorvel::cli
