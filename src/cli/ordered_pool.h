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

/// Runs `work(item)` for every item `next()` gives (an optional, empty after
/// the last) on `jobs` threads and hands the results to `take` on the
/// calling thread in the order the items came, so what `take` writes is the
/// same whatever `jobs` is. Items are asked for one at a time as threads
/// get free; at most `jobs` works run and at most 2 * `jobs` results wait,
/// so memory is bounded by the items in flight, not by how many there are.
template <typename Result, typename Next, typename Work, typename Take>
void RunInOrder(Next&& next, int jobs, Work&& work, Take&& take) {
  if (jobs <= 1) {
    while (auto item = next()) take(work(std::move(*item)));
    return;
  }
  const std::size_t window = 2 * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::size_t, Result> ready;
  std::exception_ptr failure;
  std::size_t started = 0;
  std::size_t next_take = 0;
  bool exhausted = false;
  bool stop = false;

  const auto fail = [&] {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    stop = true;
    changed.notify_all();
  };
  const auto worker = [&] {
    for (;;) {
      std::size_t i = 0;
      std::optional<std::remove_cvref_t<decltype(*next())>> item;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || exhausted || started < next_take + window; });
        if (stop || exhausted) return;
        try {
          item = next();
        } catch (...) {
          lock.unlock();
          fail();
          return;
        }
        if (!item) {
          exhausted = true;
          changed.notify_all();
          return;
        }
        i = started++;
      }
      std::optional<Result> result;
      try {
        result.emplace(work(std::move(*item)));
      } catch (...) {
        fail();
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

  for (;;) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] {
        return stop || ready.contains(next_take) || (exhausted && next_take == started);
      });
      if (stop || !ready.contains(next_take)) break;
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
