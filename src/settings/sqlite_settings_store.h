#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "foundation/error.h"
#include "foundation/settings_store.h"

struct sqlite3;

namespace quorvel {

/// The settings store kept in one SQLite database per user. Every write is
/// its own transaction, so a crash mid-write leaves the old value or the new
/// one, and several programs may use the store at once.
class SqliteSettingsStore final : public SettingsStore {
 public:
  /// Opens (creating when needed) the database at `path`, which must be a
  /// regular file when it exists.
  static Result<std::unique_ptr<SqliteSettingsStore>> Open(const std::string& path);

  /// Opens an existing store at `path` for reading only: nothing is created
  /// or changed. Fails when the file cannot be read, is not a regular file,
  /// is damaged, or is not a store of this program.
  static Result<std::unique_ptr<SqliteSettingsStore>> OpenReadOnly(const std::string& path);

  /// $XDG_CONFIG_HOME/Quorvel/settings.db, with ~/.config when unset.
  static std::string DefaultPath();

  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& fallback = {}) const override;
  Status SaveSetting(const std::string& section, const std::string& key,
                     const std::string& value) override;
  Status DeleteSetting(const std::string& section, const std::string& key) override;
  Pairs GetAllSettings(const std::string& section) const override;

  /// Why the last failing operation failed.
  std::string last_error() const;

 private:
  explicit SqliteSettingsStore(sqlite3* db) : db_(db) {}
  void Remember(const std::string& what) const;
  /// Remember, and the error it names.
  Error Failed(const std::string& what) const;

  sqlite3* db_;
  mutable std::mutex mutex_;
  mutable std::string last_error_;
};

}  // namespace quorvel
