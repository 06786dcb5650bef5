#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::web {

/// The working answers of earlier runs, kept in one SQLite database per
/// user so the next run need not ask them again. Several runs may use it at
/// once: the database is in write-ahead mode, a write waits for another
/// (up to 10 s) instead of failing, and each update is one transaction. Only
/// answers of working links are kept; broken ones are always asked again.
/// One thread at a time uses an opened cache.
class WebAnswerCache final {
 public:
  using Clock = std::chrono::system_clock;

  /// One kept answer.
  struct Entry {
    int http_status = 0;
    std::string reason;
    /// Where the followed redirects led; empty when none were.
    std::string redirected_to;
    /// When the server gave it, to the second.
    Clock::time_point answered_at;

    bool operator==(const Entry&) const = default;
  };

  /// Opens the cache at `path`, creating it and its folder when needed.
  /// Fails when the file is not a regular file, is damaged or is not a
  /// cache of this program.
  static Result<std::unique_ptr<WebAnswerCache>> Open(const std::string& path);

  /// $XDG_CACHE_HOME/quorvel/web-answers.db, with ~/.cache when it is unset
  /// or not absolute; empty when neither that nor $HOME is set.
  static std::string DefaultPath();

  ~WebAnswerCache();
  WebAnswerCache(const WebAnswerCache&) = delete;
  WebAnswerCache& operator=(const WebAnswerCache&) = delete;

  /// The answer kept for `address` among those asked the way `profile`
  /// names, if any, however old.
  Result<std::optional<Entry>> Find(std::string_view profile, std::string_view address);

  /// Keeps the `fine` answers, each replacing what was kept for its address,
  /// and forgets the `broken` addresses, in one transaction.
  Status Update(std::string_view profile, std::span<const std::pair<std::string, Entry>> fine,
                std::span<const std::string> broken);

  /// Forgets every answer given before `time`, whatever its profile.
  Status ForgetOlderThan(Clock::time_point time);

 private:
  explicit WebAnswerCache(sqlite3* db) : db_(db) {}
  Error Failed(const std::string& what) const;

  sqlite3* db_;
  /// Find's statement, prepared once: a run looks up every address.
  sqlite3_stmt* find_ = nullptr;
};

}  // namespace quorvel::web
