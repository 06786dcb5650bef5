#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "run/stored_page.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::run {

/// The SQLite file a kept state lives in: a record per page, keyed by the
/// page's path, and the targets the records name by number. A run reads
/// one snapshot of it while it writes its changes in one transaction beside
/// it, committed at the end: a run that stops half way leaves the state as
/// the last whole run left it, and two runs never mix their changes.
class KeptStateFile final {
 public:
  /// Opens the state at `path`, making it when there is none, and making it
  /// anew, empty, when it comes from another version of the program or is
  /// damaged. nullptr when it cannot be used: a file of another program,
  /// which is left alone, or one that cannot be made. `notes` gets what the
  /// user should know, one line each: why every page is checked.
  static std::unique_ptr<KeptStateFile> Open(const std::string& path,
                                             std::vector<std::string>& notes);
  ~KeptStateFile();
  KeptStateFile(const KeptStateFile&) = delete;
  KeptStateFile& operator=(const KeptStateFile&) = delete;

  const std::string& path() const { return path_; }

  /// Starts the snapshot the run reads; `rows`: the pages' rows are read
  /// with their records.
  Status BeginReading(bool rows);
  /// The moment from which the last run may have read files (Trusted), or
  /// nullopt for a state no run has written yet.
  Result<std::optional<std::int64_t>> ReadFrom();
  /// The log folders a run found unchanged, and their stamps.
  Result<std::vector<std::pair<std::string, std::string>>> ReadLogFolders();
  /// The next target's number and entry, in order of the numbers; nullopt
  /// after the last. The entry stands until the next call.
  Result<std::optional<std::pair<std::uint64_t, std::string_view>>> NextTarget();
  /// The next page's path and record (with its rows when BeginReading
  /// asked for them) in order of the paths; nullopt after the last.
  Result<std::optional<std::pair<std::string, StoredPage>>> NextPage();
  /// The record and rows of `path`, looked up on its own.
  Result<std::optional<StoredPage>> FindPage(const std::string& path);
  void EndReading();

  /// Starts the run's changes; false when another run is making its own
  /// (after waiting a little): this run then changes nothing.
  Result<bool> BeginWriting();
  Status PutPage(const std::string& path, std::string_view record);
  Status PutRows(const std::string& path, std::string_view rows);
  /// Deletes the page's record and rows.
  Status DeletePage(const std::string& path);
  Status PutTarget(std::uint64_t id, std::string_view entry);
  Status DeleteTarget(std::uint64_t id);
  Status SetReadFrom(std::int64_t read_from_ns);
  /// The log folders this run found unchanged, in place of the last run's.
  Status ReplaceLogFolders(const std::vector<std::pair<std::string, std::string>>& folders);
  Status Commit();
  void Rollback();

  /// Removes the file: it was found damaged, and the next run makes it anew.
  void Remove();

 private:
  KeptStateFile(std::string path, sqlite3* writer, sqlite3* reader);
  Error Failed(sqlite3* db, const std::string& what) const;
  Status Run(sqlite3_stmt* statement, const std::string& what);

  std::string path_;
  sqlite3* writer_;
  sqlite3* reader_;
  bool writing_ = false;
  bool reading_ = false;
  sqlite3_stmt* targets_ = nullptr;
  sqlite3_stmt* pages_ = nullptr;
  sqlite3_stmt* pages_with_rows_ = nullptr;
  /// One of the two above, as BeginReading chose.
  sqlite3_stmt* reading_pages_ = nullptr;
  sqlite3_stmt* find_page_ = nullptr;
  sqlite3_stmt* put_page_ = nullptr;
  sqlite3_stmt* put_rows_ = nullptr;
  sqlite3_stmt* delete_page_ = nullptr;
  sqlite3_stmt* delete_rows_ = nullptr;
  sqlite3_stmt* put_target_ = nullptr;
  sqlite3_stmt* delete_target_ = nullptr;
};

}  // namespace quorvel::run
