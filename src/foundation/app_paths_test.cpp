/*
 * Checks that ApplicationFolder, UserTempFolder and UserStateFolder read their environment
 * variables, drop trailing slashes, and fall back when a variable is empty, unset or relative.
 * ScopedEnv sets or clears one variable for the span of a single table case and then restores what
 * was there before, so no case or later test sees another's setting.
 */
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {
namespace {

class ScopedEnv final {
 public:
  // The old value is copied before setenv, since setenv may invalidate the pointer getenv
  // returned; a null `value` means the variable is unset for the case.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back the saved value, or unsets the variable when it had none before.
  ~ScopedEnv() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(AppPaths, ApplicationFolderPrefersQuorvelHome) {
  // The expected fallback is the canonical folder of this test executable, found through
  // /proc/self/exe.
  const std::string beside_executable =
      std::filesystem::canonical("/proc/self/exe").parent_path().string();
  struct Case {
    const char* home;
    std::string expected;
  } cases[] = {
      {"/opt/quorvel", "/opt/quorvel"},
      {"/opt/quorvel//", "/opt/quorvel"},
      {"", beside_executable},
      {nullptr, beside_executable},
  };
  for (const auto& c : cases) {
    // Each ScopedEnv lives for one loop iteration only.
    ScopedEnv home("QUORVEL_HOME", c.home);
    EXPECT_EQ(ApplicationFolder(), c.expected) << (c.home ? c.home : "(unset)");
  }
}

TEST(AppPaths, UserTempFolder) {
  struct Case {
    const char* tmpdir;
    std::string expected;
  } cases[] = {
      {"/var/tmp/", "/var/tmp"},
      {"/scratch", "/scratch"},
      {"/", "/"},  // the root stays a folder, never the empty text
      {"", "/tmp"},
      {nullptr, "/tmp"},
  };
  for (const auto& c : cases) {
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(UserTempFolder(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST(AppPaths, UserStateFolder) {
  struct Case {
    const char* state;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/var/state/", "/home/ann", "/var/state/quorvel"},
      {"relative/state", "/home/ann", "/home/ann/.local/state/quorvel"},
      {"", "/home/ann/", "/home/ann/.local/state/quorvel"},
      {nullptr, "/home/ann", "/home/ann/.local/state/quorvel"},
      {nullptr, nullptr, "/.local/state/quorvel"},
  };
  for (const auto& c : cases) {
    ScopedEnv state("XDG_STATE_HOME", c.state);
    // In the last case HOME is unset too, so the fallback climbs from the root:
    // "/.local/state/quorvel".
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserStateFolder(), c.expected) << (c.state ? c.state : "(unset)");
  }
}

}  // namespace
}  // namespace quorvel
