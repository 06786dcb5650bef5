#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::run {

/// Things a page is done with, kept for the next pages: memory fetched
/// afresh for every page costs the kernel a page fault per 4 KB. Any thread
/// may take and give.
template <typename T>
class KeptForReuse final {
 public:
  explicit KeptForReuse(std::size_t most) : most_(most) {}

  std::optional<T> Take() {
    // Nothing kept, most often: no lock to say so. A thing given meanwhile
    // waits for the next taker.
    if (count_.load(std::memory_order_relaxed) == 0) return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (kept_.empty()) return std::nullopt;
    T thing = std::move(kept_.back());
    kept_.pop_back();
    count_.store(kept_.size(), std::memory_order_relaxed);
    return thing;
  }

  void Give(T thing) {
    const std::lock_guard lock(mutex_);
    if (kept_.size() < most_) kept_.push_back(std::move(thing));
    count_.store(kept_.size(), std::memory_order_relaxed);
  }

 private:
  std::size_t most_;
  std::mutex mutex_;
  std::vector<T> kept_;
  std::atomic<std::size_t> count_{0};
};

}  // namespace quorvel::run
