/*
 * Cancel sets the flag once under the mutex and then runs the queued stops outside the lock, while
 * OnCancel either queues a stop or, once cancelled, runs it at once.
 */
#include "run/cancellation.h"

#include <utility>

namespace quorvel::run {

void Cancellation::Cancel() {
  std::vector<std::function<void()>> stops;
  {
    const std::lock_guard lock(mutex_);
    if (cancelled_.exchange(true)) return;
    stops.swap(stops_);
  }
  // The lock is already released here, so a stop that calls OnCancel does not wait on this mutex.
  for (const auto& stop : stops) stop();
}

void Cancellation::OnCancel(std::function<void()> stop) {
  {
    const std::lock_guard lock(mutex_);
    if (!cancelled_.load()) {
      stops_.push_back(std::move(stop));
      return;
    }
  }
  stop();
}

}  // namespace quorvel::run
