#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::run {

/// Runs `work(item)` for every item `next()` gives (an optional, empty after
/// the last) on `jobs` threads, the calling thread one of them, and hands
/// the results to `take` one at a time in the order the items came, so what
/// `take` writes is the same whatever `jobs` is. Whichever thread finishes
/// the result `take` waits for also takes it, and every later one already
/// done: no thread only waits to write, so `jobs` threads keep `jobs`
/// processors busy. Items are asked for one at a time as threads get free;
/// at most `ahead` * `jobs` results are ahead of the next one taken, so
/// memory is bounded by the items in flight, not by how many there are: a
/// wider window lets the other threads go on past an item that takes long.
/// An exception from `next`, `work` or `take` stops the run and is thrown
/// again here.
template <typename Result, typename Next, typename Work, typename Take>
void RunInOrder(Next&& next, int jobs, Work&& work, Take&& take, std::size_t ahead = 2) {
  if (jobs <= 1) {
    while (auto item = next()) take(work(std::move(*item)));
    return;
  }
  const std::size_t window = std::max<std::size_t>(ahead, 1) * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::size_t, Result> ready;
  std::exception_ptr failure;
  std::size_t started = 0;
  std::size_t next_take = 0;
  bool exhausted = false;
  bool taking = false;
  bool stop = false;

  const auto fail = [&] {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    stop = true;
    changed.notify_all();
  };
  // Takes the results that are next in order, until one is missing; called
  // with `lock` held, which it lets go while `take` runs.
  const auto take_ready = [&](std::unique_lock<std::mutex>& lock) {
    taking = true;
    while (!stop && ready.contains(next_take)) {
      auto node = ready.extract(next_take);
      lock.unlock();
      try {
        take(std::move(node.mapped()));
      } catch (...) {
        fail();
        lock.lock();
        break;
      }
      // What is left of the result goes before the lock is taken again, so
      // the other threads need not wait for it.
      node = {};
      lock.lock();
      ++next_take;
      changed.notify_all();
    }
    taking = false;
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
      std::unique_lock lock(mutex);
      ready.emplace(i, std::move(*result));
      // A thread already taking picks this one up when its turn comes.
      if (!taking) take_ready(lock);
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs - 1));
  for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel::run
