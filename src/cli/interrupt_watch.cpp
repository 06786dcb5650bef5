#include "cli/interrupt_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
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
  signals_fd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  if (stop_fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  }
  thread_.join();
  for (const int fd : {signals_fd_, stop_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

int InterruptWatch::Wait() {
  const sigset_t set = Interrupts();
  if (signals_fd_ < 0 || stop_fd_ < 0) {
    // Without descriptors to wait on, the watch looks up now and then to
    // see whether it should stop.
    const timespec wait{0, 100'000'000};
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (stop_) return 0;
      }
      if (const int got = ::sigtimedwait(&set, nullptr, &wait); got > 0) return got;
    }
  }
  pollfd waits[] = {{signals_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  for (;;) {
    if (::poll(waits, 2, -1) < 0) continue;  // interrupted
    if (waits[1].revents != 0) return 0;
    signalfd_siginfo info{};
    if (waits[0].revents != 0 && ::read(signals_fd_, &info, sizeof info) == sizeof info) {
      return static_cast<int>(info.ssi_signo);
    }
  }
}

void InterruptWatch::Watch() {
  const int got = Wait();
  if (got != 0) {
    signal_.store(got);
    // No handler was ever set, so the next signal takes its default course
    // on this thread, the only one that lets it through, and ends the
    // program, even while what follows waits for a question's answer.
    const sigset_t set = Interrupts();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    cancel_.Cancel();
    if (on_signal_) on_signal_();
  }
  std::unique_lock lock(mutex_);
  stopping_.wait(lock, [this] { return stop_; });
}

}  // namespace quorvel::cli
