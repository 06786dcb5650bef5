#include "settings/sqlite_settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace quorvel {

namespace {

// NOCASE folds ASCII letters only, which is exactly how names compare here.
// The id keeps the order in which keys were first created; an update keeps it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  section TEXT NOT NULL COLLATE NOCASE,
  key TEXT NOT NULL COLLATE NOCASE,
  value TEXT NOT NULL,
  UNIQUE (section, key)
);
)sql";

/// A prepared statement that finalizes itself.
class Statement final {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(stmt_); }
  std::string Column(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

/// Why the file at `path` cannot be a store: SQLite would wait for ever to
/// open a FIFO, and read a device as if it were a file. Empty when it can,
/// or when nothing is there yet.
std::string NotAStoreFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return "it is not a regular file";
}

/// The first line of an integrity report that names a problem.
std::string FirstProblem(const std::string& report) {
  std::size_t start = 0;
  while (start < report.size()) {
    auto end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    if (!line.empty() && !line.starts_with("***")) return line;
    start = end + 1;
  }
  return report;
}

}  // namespace

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::Open(const std::string& path) {
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);

  if (const std::string why = NotAStoreFile(path); !why.empty()) {
    return Error{"cannot open the settings store " + path, why};
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    Error error{"cannot open the settings store " + path,
                db ? sqlite3_errmsg(db) : "out of memory"};
    sqlite3_close(db);
    return error;
  }
  // Another program may be writing; wait for it rather than fail.
  sqlite3_busy_timeout(db, 10'000);
  char* message = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error{"cannot prepare the settings store " + path, message ? message : ""};
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db));
}

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::OpenReadOnly(
    const std::string& path) {
  if (const std::string why = NotAStoreFile(path); !why.empty()) {
    return Error{"cannot read the settings store " + path, why};
  }
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // close_v2: statements still open when a check fails go with the handle.
  const auto fail = [&](const std::string& why) {
    sqlite3_close_v2(db);
    return Error{"cannot read the settings store " + path, why};
  };
  if (opened != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_busy_timeout(db, 10'000);
  {
    // A store of ours has this table with these columns; anything else is
    // another program's file, which is left alone.
    Statement shape(db, "SELECT id, section, key, value FROM settings LIMIT 0");
    if (!shape.ok()) {
      const int code = sqlite3_errcode(db);
      if (code == SQLITE_ERROR) return fail("it is not a Quorvel settings store");
      return fail(sqlite3_errmsg(db));
    }
  }
  // A damaged page shows only when it is read: check every page now rather
  // than let single settings fall back to their defaults unnoticed.
  Statement check(db, "PRAGMA quick_check");
  if (!check.ok()) return fail(sqlite3_errmsg(db));
  const int rc = check.Step();
  if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db));
  if (const std::string verdict = check.Column(0); verdict != "ok") {
    return fail("the database is damaged (" + FirstProblem(verdict) + ")");
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db));
}

std::string SqliteSettingsStore::DefaultPath() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/Quorvel/settings.db";
}

SqliteSettingsStore::~SqliteSettingsStore() { sqlite3_close(db_); }

void SqliteSettingsStore::Remember(const std::string& what) const {
  last_error_ = what + ": " + sqlite3_errmsg(db_);
}

Error SqliteSettingsStore::Failed(const std::string& what) const {
  Remember(what);
  return Error{what, sqlite3_errmsg(db_)};
}

std::string SqliteSettingsStore::last_error() const {
  std::lock_guard lock(mutex_);
  return last_error_;
}

std::string SqliteSettingsStore::GetSetting(const std::string& section, const std::string& key,
                                            const std::string& fallback) const {
  std::lock_guard lock(mutex_);
  Statement select(db_, "SELECT value FROM settings WHERE section = ?1 AND key = ?2");
  if (!select.ok()) {
    Remember("cannot read setting " + section + "/" + key);
    return fallback;
  }
  select.Bind(1, section);
  select.Bind(2, key);
  const int rc = select.Step();
  if (rc == SQLITE_ROW) return select.Column(0);
  if (rc != SQLITE_DONE) Remember("cannot read setting " + section + "/" + key);
  return fallback;
}

Status SqliteSettingsStore::SaveSetting(const std::string& section, const std::string& key,
                                        const std::string& value) {
  std::lock_guard lock(mutex_);
  Statement upsert(db_,
                   "INSERT INTO settings (section, key, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (section, key) DO UPDATE SET value = excluded.value");
  if (upsert.ok()) {
    upsert.Bind(1, section);
    upsert.Bind(2, key);
    upsert.Bind(3, value);
    if (upsert.Step() == SQLITE_DONE) return {};
  }
  return Failed("cannot save setting " + section + "/" + key);
}

Status SqliteSettingsStore::DeleteSetting(const std::string& section, const std::string& key) {
  std::lock_guard lock(mutex_);
  Statement remove(db_, "DELETE FROM settings WHERE section = ?1 AND key = ?2");
  if (remove.ok()) {
    remove.Bind(1, section);
    remove.Bind(2, key);
    if (remove.Step() == SQLITE_DONE) {
      if (sqlite3_changes(db_) > 0) return {};
      last_error_ = "no setting " + section + "/" + key + " to delete";
      return Error{last_error_, {}};
    }
  }
  return Failed("cannot delete setting " + section + "/" + key);
}

SettingsStore::Pairs SqliteSettingsStore::GetAllSettings(const std::string& section) const {
  std::lock_guard lock(mutex_);
  Pairs pairs;
  Statement select(db_, "SELECT key, value FROM settings WHERE section = ?1 ORDER BY id");
  if (!select.ok()) {
    Remember("cannot read section " + section);
    return pairs;
  }
  select.Bind(1, section);
  int rc = SQLITE_ROW;
  while ((rc = select.Step()) == SQLITE_ROW) pairs.emplace_back(select.Column(0), select.Column(1));
  if (rc != SQLITE_DONE) Remember("cannot read section " + section);
  return pairs;
}

}  // namespace quorvel
