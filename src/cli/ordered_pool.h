#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::cli {

/// Runs `work(i)` for every i below `count` on `jobs` threads and hands the
/// results to `take` on the calling thread in order of i, so what `take`
/// writes is the same whatever `jobs` is. At most `jobs` works run and at
/// most 2 * `jobs` results wait, so memory is bounded by the pages in flight.
template <typename Result, typename Work, typename Take>
void RunInOrder(std::size_t count, int jobs, Work&& work, Take&& take) {
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) take(work(i));
    return;
  }
  const std::size_t window = 2 * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::size_t, Result> ready;
  std::exception_ptr failure;
  std::size_t next_start = 0;
  std::size_t next_take = 0;
  bool stop = false;

  const auto worker = [&] {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(
            lock, [&] { return stop || next_start >= count || next_start < next_take + window; });
        if (stop || next_start >= count) return;
        i = next_start++;
      }
      std::optional<Result> result;
      try {
        result.emplace(work(i));
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        changed.notify_all();
        return;
      }
      std::lock_guard lock(mutex);
      ready.emplace(i, std::move(*result));
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);

  for (; next_take < count;) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return stop || ready.contains(next_take); });
      if (stop) break;
      auto node = ready.extract(next_take);
      result.emplace(std::move(node.mapped()));
    }
    take(std::move(*result));
    std::lock_guard lock(mutex);
    ++next_take;
    changed.notify_all();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
    changed.notify_all();
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel::cli
