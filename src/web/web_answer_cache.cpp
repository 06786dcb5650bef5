/*
 * Keeps answers to web links in an SQLite file, one row per profile and address. Open creates the
 * folder and the file, switches to write-ahead logging, creates the table, checks that an existing
 * table has the expected columns, and prepares the lookup that Find reuses. Update stores the
 * answers of links that answered and deletes those of broken ones in one transaction.
 * ForgetOlderThan drops rows answered before a given time, and all times are stored as whole
 * seconds.
 */
#include "web/web_answer_cache.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace quorvel::web {
namespace {

// Without a row id: the key is all that is ever looked up.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS web_answers (
  profile TEXT NOT NULL,
  address TEXT NOT NULL,
  http_status INTEGER NOT NULL,
  reason TEXT NOT NULL,
  redirected_to TEXT NOT NULL,
  answered_at INTEGER NOT NULL,
  PRIMARY KEY (profile, address)
) WITHOUT ROWID;
)sql";

// Used both as SQLite's busy timeout and as the limit ExecuteWaiting waits on its own, so both
// kinds of waiting give up after the same 10 seconds.
constexpr int kBusyTimeoutMs = 10'000;

/// A prepared statement that finalizes itself.
class Statement final {
 public:
  // A failed prepare leaves stmt_ null, which ok() reports; the result code is not kept, so
  // callers read the reason from the connection.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  // Finalizing a null statement does nothing, so a failed prepare needs no special case here.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  bool ok() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since the view need not outlive the call, and
  // the explicit length means the text need not be null-terminated.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  // The byte count keeps any embedded null bytes; a NULL column, which the schema does not allow,
  // would come back as an empty string.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)))
              : std::string();
}

std::int64_t Seconds(WebAnswerCache::Clock::time_point time) {
  // Truncates to whole seconds since the clock's epoch; Find rebuilds the time point from these
  // seconds, so any fraction is lost on the round trip.
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

bool Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Switching a new file to write-ahead logging while another process opens it
// can fail with "database is locked" without the busy handler being asked, so
// the set-up waits by itself, as long as the busy handler would.
bool ExecuteWaiting(sqlite3* db, const char* sql) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    // The low byte is the primary result code, so extended busy or locked codes are treated as
    // plain SQLITE_BUSY or SQLITE_LOCKED.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
    if (rc == SQLITE_OK) return true;
    // Any other failure ends at once; busy or locked keeps retrying every 5 ms until the deadline
    // has passed.
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() > give_up) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Result<std::unique_ptr<WebAnswerCache>> WebAnswerCache::Open(const std::string& path) {
  // Closing a null handle does nothing, so the same lambda serves failures both before and after
  // the file was opened.
  const auto fail = [&path](sqlite3* db, std::string why) {
    sqlite3_close_v2(db);
    return Error{"cannot open the web answer cache " + path, std::move(why)};
  };
  if (path.empty()) return fail(nullptr, "no cache folder: $XDG_CACHE_HOME and $HOME are unset");
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  // A failure here stays in ec and is not reported; if the folder is still missing,
  // sqlite3_open_v2 below fails and reports that instead.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Reading a FIFO or a device would hang or read another's data.
  struct stat info {};
  // A stat failure, typically a file that does not exist yet, passes through so SQLite can create
  // it.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return fail(nullptr, "it is not a regular file");
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // On most failures SQLite still hands back a handle carrying the message, which fail then
    // closes; a null handle means none could be allocated.
    return fail(db, db ? sqlite3_errmsg(db) : "out of memory");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Write-ahead: readers never wait for a writer, and a commit needs no
  // sync of its own. A lost last commit after a power cut only means those
  // links are asked again.
  if (!ExecuteWaiting(db, "PRAGMA journal_mode = WAL") ||
      !ExecuteWaiting(db, "PRAGMA synchronous = NORMAL") || !ExecuteWaiting(db, kSchema)) {
    return fail(db, sqlite3_errmsg(db));
  }
  {
    // Anything else under this name is another program's file.
    const Statement shape(db,
                          "SELECT profile, address, http_status, reason, redirected_to, "
                          "answered_at FROM web_answers LIMIT 0");
    // CREATE TABLE IF NOT EXISTS leaves an existing web_answers table untouched whatever its
    // columns, so preparing a query that names every column is what proves the shape; LIMIT 0
    // means nothing is read.
    if (!shape.ok()) return fail(db, "it is not a Quorvel web answer cache");
  }
  // From here the cache owns db, so the early return below closes it through the destructor.
  auto cache = std::unique_ptr<WebAnswerCache>(new WebAnswerCache(db));
  // The lookup is prepared once and reused by every Find, which resets and rebinds it.
  if (sqlite3_prepare_v2(db,
                         "SELECT http_status, reason, redirected_to, answered_at FROM web_answers "
                         "WHERE profile = ?1 AND address = ?2",
                         -1, &cache->find_, nullptr) != SQLITE_OK) {
    return Error{"cannot open the web answer cache " + path, sqlite3_errmsg(db)};
  }
  return cache;
}

std::string WebAnswerCache::DefaultPath() {
  std::string base;
  // XDG_CACHE_HOME counts only when it is an absolute path; otherwise HOME is used, and with
  // neither an empty path is returned, which Open rejects.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.cache";
  } else {
    return {};
  }
  return base + "/quorvel/web-answers.db";
}

WebAnswerCache::~WebAnswerCache() {
  sqlite3_finalize(find_);
  sqlite3_close_v2(db_);
}

Error WebAnswerCache::Failed(const std::string& what) const {
  return Error{what, sqlite3_errmsg(db_)};
}

Result<std::optional<WebAnswerCache::Entry>> WebAnswerCache::Find(std::string_view profile,
                                                                  std::string_view address) {
  // Reset first, so a statement left mid-step by an earlier error can be bound again.
  sqlite3_reset(find_);
  BindText(find_, 1, profile);
  BindText(find_, 2, address);
  const int rc = sqlite3_step(find_);
  // No row is not an error: the result holds an empty optional.
  if (rc == SQLITE_DONE) return std::optional<Entry>();
  if (rc != SQLITE_ROW) return Failed("cannot read the web answer cache");
  Entry entry;
  entry.http_status = sqlite3_column_int(find_, 0);
  entry.reason = ColumnText(find_, 1);
  entry.redirected_to = ColumnText(find_, 2);
  entry.answered_at = Clock::time_point(std::chrono::seconds(sqlite3_column_int64(find_, 3)));
  // Resetting after a row ends the statement's read, so it does not keep holding a read snapshot
  // of the database until the next Find.
  sqlite3_reset(find_);
  return std::optional<Entry>(std::move(entry));
}

Status WebAnswerCache::Update(std::string_view profile,
                              std::span<const std::pair<std::string, Entry>> fine,
                              std::span<const std::string> broken) {
  // With nothing to change, no transaction is opened at all.
  if (fine.empty() && broken.empty()) return {};
  // IMMEDIATE takes the write lock at once, so a second writer waits in the
  // busy handler instead of failing when it upgrades a read.
  if (!Execute(db_, "BEGIN IMMEDIATE")) return Failed("cannot write the web answer cache");
  bool written = true;
  {
    const Statement keep(db_,
                         "INSERT OR REPLACE INTO web_answers (profile, address, http_status, "
                         "reason, redirected_to, answered_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const Statement forget(db_, "DELETE FROM web_answers WHERE profile = ?1 AND address = ?2");
    // If either prepare fails, no row is touched and the transaction is rolled back.
    written = keep.ok() && forget.ok();
    // Each loop stops at the first failed step, and written then carries that failure to the
    // rollback below. INSERT OR REPLACE overwrites any row already kept for this profile and
    // address.
    for (std::size_t i = 0; written && i < fine.size(); ++i) {
      const auto& [address, entry] = fine[i];
      sqlite3_reset(keep.get());
      BindText(keep.get(), 1, profile);
      BindText(keep.get(), 2, address);
      sqlite3_bind_int(keep.get(), 3, entry.http_status);
      BindText(keep.get(), 4, entry.reason);
      BindText(keep.get(), 5, entry.redirected_to);
      sqlite3_bind_int64(keep.get(), 6, Seconds(entry.answered_at));
      written = sqlite3_step(keep.get()) == SQLITE_DONE;
    }
    // Broken links are deleted rather than stored, so Find returns no entry for them afterwards.
    for (std::size_t i = 0; written && i < broken.size(); ++i) {
      sqlite3_reset(forget.get());
      BindText(forget.get(), 1, profile);
      BindText(forget.get(), 2, broken[i]);
      written = sqlite3_step(forget.get()) == SQLITE_DONE;
    }
  }
  if (written && Execute(db_, "COMMIT")) return {};
  // The message is taken before ROLLBACK, which would otherwise replace the connection's last
  // error.
  Error error = Failed("cannot write the web answer cache");
  Execute(db_, "ROLLBACK");
  return error;
}

Status WebAnswerCache::ForgetOlderThan(Clock::time_point time) {
  // The comparison is strict: an entry answered within the same whole second as time is kept.
  const Statement forget(db_, "DELETE FROM web_answers WHERE answered_at < ?1");
  if (forget.ok()) {
    sqlite3_bind_int64(forget.get(), 1, Seconds(time));
    if (sqlite3_step(forget.get()) == SQLITE_DONE) return {};
  }
  return Failed("cannot prune the web answer cache");
}

}  // namespace quorvel::web
