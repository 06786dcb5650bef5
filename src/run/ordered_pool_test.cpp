/*
 * Tests RunInOrder: results must be taken once each, in the order the items came, for one or
 * several jobs, and a throw from the work or from the taker must end the run and reach the caller.
 */
#include "run/ordered_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel::run {
namespace {

/// Gives 0, 1, ..., count - 1.
struct Counter {
  int count;
  int given = 0;
  std::optional<int> operator()() { return given < count ? std::optional(given++) : std::nullopt; }
};

/// Later items finish first, so results come in out of order.
int SlowFirst(int item) {
  // Item 0 sleeps 50 * 20 = 1000 microseconds and item 49 only 20, so within each run of 50 items
  // the later ones finish first.
  std::this_thread::sleep_for(std::chrono::microseconds((50 - item % 50) * 20));
  return item * 10;
}

TEST(RunInOrderTest, TakesEveryResultOnceInTheOrderTheItemsCame) {
  for (const int jobs : {1, 2, 4}) {
    std::vector<int> taken;
    RunInOrder<int>(Counter{200}, jobs, SlowFirst, [&](int result) { taken.push_back(result); });
    ASSERT_EQ(taken.size(), 200u) << jobs;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i * 10) << jobs;
  }
}

TEST(RunInOrderTest, AFailureStopsTheRunAndIsThrownToTheCaller) {
  for (const int jobs : {1, 3}) {
    std::vector<int> taken;
    const auto work = [](int item) {
      if (item == 40) throw std::runtime_error("work");
      return SlowFirst(item);
    };
    EXPECT_THROW(
        RunInOrder<int>(Counter{100}, jobs, work, [&](int result) { taken.push_back(result); }),
        std::runtime_error);
    // Item 40 throws, so at most results 0 to 390 (items 0 to 39) can have been taken, and those
    // still in order.
    ASSERT_LE(taken.size(), 40u);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i) * 10);

    taken.clear();
    const auto take = [&](int result) {
      if (result == 250) throw std::runtime_error("take");
      taken.push_back(result);
    };
    EXPECT_THROW(RunInOrder<int>(Counter{100}, jobs, SlowFirst, take), std::runtime_error);
    // Result 250 comes from item 25, so items 0 to 24 are taken first: exactly 25, whatever the
    // jobs.
    EXPECT_EQ(taken.size(), 25u) << jobs;
  }
}

}  // namespace
}  // namespace quorvel::run
