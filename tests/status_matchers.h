#pragma once

#include <gtest/gtest.h>

#include "foundation/error.h"

namespace quorvel::testing {

/// For EXPECT_TRUE(Succeeded(...)): a failure prints the error's message.
template <typename T>
::testing::AssertionResult Succeeded(const Result<T>& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().Message();
}

/// For EXPECT_TRUE(FailedWith(..., "part")): the act failed and its message
/// holds `part`.
template <typename T>
::testing::AssertionResult FailedWith(const Result<T>& result, std::string_view part) {
  if (result.ok()) return ::testing::AssertionFailure() << "succeeded";
  const std::string message = result.error().Message();
  if (message.find(part) == std::string::npos) {
    return ::testing::AssertionFailure() << "failed with \"" << message << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorvel::testing
