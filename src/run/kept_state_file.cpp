/*
 * Keeps the state in one SQLite file through two connections. The writer holds one immediate
 * transaction for the whole run, and the reader holds a read transaction so the records it scans
 * stay consistent while the writer changes them; write-ahead logging lets both work side by side.
 * Open sorts the path into new, empty, ours or foreign, checks the application id, format and
 * program version, remakes or removes a file that fails these checks, and prepares the statements.
 * Nothing written reaches the file until Commit, and Remove deletes the file with its -wal and
 * -shm companions.
 */
#include "run/kept_state_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

namespace quorvel::run {

namespace {

/// The shape of the records and tables; a state of another shape is made anew.
constexpr int kFormat = 6;
/// "QVST" in the file's header: tells our states from other SQLite files.
constexpr int kApplicationId = 0x51565354;
/// How long a run waits for another one that is writing the state.
constexpr int kBusyMs = 3000;

// Paths are blobs, so they compare bytewise and keep any bytes a file name holds. Rows have a
// table of their own, so a run whose views want no rows never reads them.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS pages (path BLOB PRIMARY KEY, record BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS page_rows (path BLOB PRIMARY KEY, rows BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS targets (id INTEGER PRIMARY KEY, entry BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS log_folders (path BLOB PRIMARY KEY, stamp BLOB NOT NULL) WITHOUT ROWID;
)sql";

std::string ProgramVersion() { return QUORVEL_VERSION; }

/// Runs `sql` (statements without results); the error's reason, if any.
std::optional<std::string> Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
  // The message from sqlite3_exec is preferred, and sqlite3_errmsg is used when none was given.
  std::string why = message != nullptr ? message : sqlite3_errmsg(db);
  // sqlite3_free on a null message does nothing, so this frees whether or not a message was set.
  sqlite3_free(message);
  return why;
}

/// Exec, waiting while another process holds the file: setting up a new
/// file (its page size, write-ahead logging) while another process opens it
/// can fail as locked without the busy handler being asked, so this waits
/// by itself, as long as the busy handler would.
std::optional<std::string> ExecWaiting(sqlite3* db, const std::string& sql) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
  for (;;) {
    std::optional<std::string> failed = Exec(db, sql);
    // Masking with 0xff keeps the primary result code, so extended busy and locked codes count
    // too.
    const int rc = sqlite3_errcode(db) & 0xff;
    if (!failed || (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) ||
        std::chrono::steady_clock::now() > give_up) {
      return failed;
    }
    // Tries again every 5 ms until kBusyMs have passed since the first try.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

/// The one integer `sql` gives, or why it gave none.
Result<std::int64_t> QueryInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    return Error{sql, sqlite3_errmsg(db)};
  }
  const int rc = sqlite3_step(statement);
  // A statement that gives no row is also an error, reported with the connection's message.
  Result<std::int64_t> value = rc == SQLITE_ROW
                                   ? Result<std::int64_t>(sqlite3_column_int64(statement, 0))
                                   : Result<std::int64_t>(Error{sql, sqlite3_errmsg(db)});
  sqlite3_finalize(statement);
  return value;
}

/// The meta value `key` as text; empty when there is none.
Result<std::string> MetaText(sqlite3* db, const char* key) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?1", -1, &statement, nullptr) !=
      SQLITE_OK) {
    return Error{"cannot read the state's version", sqlite3_errmsg(db)};
  }
  sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(statement);
  // A missing key gives an empty string, and so does a NULL value.
  Result<std::string> value = std::string();
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    value = std::string(text != nullptr ? text : "");
  } else if (rc != SQLITE_DONE) {
    value = Error{"cannot read the state's version", sqlite3_errmsg(db)};
  }
  sqlite3_finalize(statement);
  return value;
}

sqlite3* OpenConnection(const std::string& path, bool create, std::string& why) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE, opening a missing file fails instead of making one.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails; it is closed, and closing a null
    // handle does nothing.
    why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Every statement on this connection waits up to kBusyMs for a lock before it fails as busy.
  sqlite3_busy_timeout(db, kBusyMs);
  return db;
}

/// Gives `db` the current tables, empty. One transaction: a run that looks
/// meanwhile sees the old state or the new one.
std::optional<std::string> MakeTables(sqlite3* db, bool drop_old) {
  // A record of a page is a few KB: pages of 16 KB keep each in one piece
  // (a new file only; the size stays with the file).
  if (auto failed = ExecWaiting(db, "PRAGMA page_size = 16384")) return failed;
  // Readers and one writer side by side; the mode stays with the file.
  if (auto failed = ExecWaiting(db, "PRAGMA journal_mode = WAL")) return failed;
  // The write lock is taken before dropping or creating, so another run reads either the old
  // tables or the new ones.
  if (auto failed = ExecWaiting(db, "BEGIN IMMEDIATE")) return failed;
  std::string sql;
  if (drop_old)
    sql +=
        "DROP TABLE IF EXISTS meta; DROP TABLE IF EXISTS pages; "
        "DROP TABLE IF EXISTS page_rows; DROP TABLE IF EXISTS targets; "
        "DROP TABLE IF EXISTS log_folders;";
  sql += kSchema;
  // application_id marks the file as a state; user_version holds the format, which Open compares
  // with kFormat.
  sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
  sql += "PRAGMA user_version = " + std::to_string(kFormat) + ";";
  // The program version in meta makes a state from any other build be made anew.
  sql += "INSERT OR REPLACE INTO meta (key, value) VALUES ('program', '" + ProgramVersion() + "');";
  if (auto failed = Exec(db, sql)) {
    // On failure the transaction is rolled back, and the first error is returned, not the
    // rollback's.
    static_cast<void>(Exec(db, "ROLLBACK"));
    return failed;
  }
  return Exec(db, "COMMIT");
}

bool StartsAsSqlite(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[16] = {};
  file.read(magic, sizeof magic);
  // The 16 bytes include the literal's terminating zero, so the whole header magic is compared; a
  // file shorter than that is not taken as SQLite.
  return file.gcount() == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

void RemoveFiles(const std::string& path) {
  // The -wal and -shm files go too, so a new file does not meet an old log; unlink errors are
  // ignored.
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

}  // namespace

KeptStateFile::KeptStateFile(std::string path, sqlite3* writer, sqlite3* reader)
    : path_(std::move(path)), writer_(writer), reader_(reader) {}

KeptStateFile::~KeptStateFile() {
  // Finalizing a null statement does nothing, so a file whose preparing stopped early is torn down
  // the same way.
  for (sqlite3_stmt* statement :
       {targets_, pages_, pages_with_rows_, find_page_, put_page_, put_rows_, delete_page_,
        delete_rows_, put_target_, delete_target_}) {
    sqlite3_finalize(statement);
  }
  // Closing with a transaction open rolls it back.
  sqlite3_close_v2(reader_);
  sqlite3_close_v2(writer_);
}

std::unique_ptr<KeptStateFile> KeptStateFile::Open(const std::string& path,
                                                   std::vector<std::string>& notes) {
  const std::string full_run = ": every page is checked";
  // kOurs until shown otherwise: a missing path becomes kNew and an empty regular file kEmptyFile.
  enum class Start { kNew, kEmptyFile, kOurs } start = Start::kOurs;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Only a missing path can go on; any other stat error gives a full run with no file touched.
    if (errno != ENOENT) {
      notes.push_back("cannot use the state " + path + ": " + std::strerror(errno) + full_run);
      return nullptr;
    }
    start = Start::kNew;
  } else if (!S_ISREG(info.st_mode)) {
    notes.push_back(path + " is not a state file; it is left alone" + full_run);
    return nullptr;
  } else if (info.st_size == 0) {
    start = Start::kEmptyFile;
  } else if (!StartsAsSqlite(path)) {
    notes.push_back(path + " is not a state file of quorvel-check; it is left alone" + full_run);
    return nullptr;
  }

  std::string why;
  // Only a new or empty file may be created; an existing one must open as it is.
  sqlite3* writer = OpenConnection(path, start != Start::kOurs, why);
  if (writer == nullptr) {
    notes.push_back("cannot open the state " + path + ": " + why + full_run);
    return nullptr;
  }
  // Each failure after the writer is open closes it and gives no file.
  const auto fail = [&](const std::string& note) {
    sqlite3_close_v2(writer);
    notes.push_back(note);
    return nullptr;
  };

  std::optional<std::string> made;
  if (start == Start::kOurs) {
    const Result<std::int64_t> owner = QueryInt(writer, "PRAGMA application_id");
    if (!owner) {
      return fail("cannot read the state " + path + " (" + owner.error().why +
                  "); it is left alone" + full_run);
    }
    // A file with no tables yet is one another run is making just now.
    const Result<std::int64_t> tables = QueryInt(writer, "SELECT count(*) FROM sqlite_master");
    // Application id 0 with no tables is a file another run has only just created, and it is
    // treated as new. If the table count cannot be read, the file counts as foreign unless its id
    // is ours.
    const bool unmade = *owner == 0 && tables && *tables == 0;
    if (*owner != kApplicationId && !unmade) {
      return fail(path + " is not a state file of quorvel-check; it is left alone" + full_run);
    }
    if (unmade) start = Start::kNew;
  }
  if (start == Start::kOurs) {
    // Format and program version must both match; failing to read either is damage, not a
    // mismatch.
    const Result<std::int64_t> format = QueryInt(writer, "PRAGMA user_version");
    const Result<std::string> program = MetaText(writer, "program");
    std::optional<std::string> damage;
    if (!format) damage = format.error().why;
    if (!program) damage = program.error().why;
    if (!damage && (*format != kFormat || *program != ProgramVersion())) {
      notes.push_back("the state " + path + " was made by another version" + full_run +
                      ", and it is made anew");
      // Drops and remakes the tables on the writer. Busy means another run holds the file, which
      // is then left to it.
      made = MakeTables(writer, true);
      if (made && sqlite3_errcode(writer) == SQLITE_BUSY) {
        return fail("the state " + path + " is in use by another run" + full_run +
                    ", and nothing is kept");
      }
      if (made) damage = made;
    } else if (!damage) {
      // A state whose tables cannot be read is damaged.
      damage = Exec(writer,
                    "SELECT path, record FROM pages LIMIT 1; "
                    "SELECT path, rows FROM page_rows LIMIT 1; "
                    "SELECT id, entry FROM targets LIMIT 1; "
                    "SELECT path, stamp FROM log_folders LIMIT 1");
    }
    if (damage) {
      // A damaged file is closed, deleted with its companions and made anew as a new file.
      sqlite3_close_v2(writer);
      notes.push_back("the state " + path + " is damaged (" + *damage + ")" + full_run +
                      ", and it is made anew");
      RemoveFiles(path);
      writer = OpenConnection(path, true, why);
      if (writer == nullptr) {
        notes.push_back("cannot make the state " + path + ": " + why);
        return nullptr;
      }
      start = Start::kNew;
    }
  }
  if (start != Start::kOurs) {
    // The note that no state exists yet is skipped when an earlier note already says why the file
    // is made anew.
    if (start == Start::kNew && notes.empty()) {
      notes.push_back("no state in " + path + " yet" + full_run);
    } else if (start == Start::kEmptyFile) {
      notes.push_back("the state " + path + " is empty" + full_run);
    }
    // A new or empty file, or one made anew after damage, gets its tables without dropping
    // anything.
    if (const auto failed = MakeTables(writer, false)) {
      if (sqlite3_errcode(writer) == SQLITE_BUSY) {
        return fail("the state " + path + " is in use by another run" + full_run +
                    ", and nothing is kept");
      }
      return fail("cannot make the state " + path + ": " + *failed);
    }
  }
  // Durable enough for a state that is safe to lose, and consistent always.
  static_cast<void>(Exec(writer, "PRAGMA synchronous = NORMAL"));

  // The reader never creates a file, because the writer has made it by now.
  sqlite3* reader = OpenConnection(path, false, why);
  if (reader == nullptr) return fail("cannot open the state " + path + ": " + why + full_run);
  // From here the file object owns both connections, so returning nullptr below closes them
  // through its destructor.
  std::unique_ptr<KeptStateFile> file(new KeptStateFile(path, writer, reader));
  // Each statement is prepared on the connection it runs on: the scans and the lookup on the
  // reader, the puts and deletes on the writer.
  const struct {
    sqlite3* db;
    sqlite3_stmt** statement;
    const char* sql;
  } statements[] = {
      {reader, &file->targets_, "SELECT id, entry FROM targets ORDER BY id"},
      {reader, &file->pages_, "SELECT path, record FROM pages ORDER BY path"},
      {reader, &file->pages_with_rows_,
       "SELECT p.path, p.record, r.rows FROM pages AS p LEFT JOIN page_rows AS r "
       "ON r.path = p.path ORDER BY p.path"},
      {reader, &file->find_page_,
       "SELECT p.record, r.rows FROM pages AS p LEFT JOIN page_rows AS r "
       "ON r.path = p.path WHERE p.path = ?1"},
      {writer, &file->put_page_, "INSERT OR REPLACE INTO pages (path, record) VALUES (?1, ?2)"},
      {writer, &file->put_rows_, "INSERT OR REPLACE INTO page_rows (path, rows) VALUES (?1, ?2)"},
      {writer, &file->delete_page_, "DELETE FROM pages WHERE path = ?1"},
      {writer, &file->delete_rows_, "DELETE FROM page_rows WHERE path = ?1"},
      {writer, &file->put_target_, "INSERT OR REPLACE INTO targets (id, entry) VALUES (?1, ?2)"},
      {writer, &file->delete_target_, "DELETE FROM targets WHERE id = ?1"},
  };
  for (const auto& [db, statement, sql] : statements) {
    if (sqlite3_prepare_v2(db, sql, -1, statement, nullptr) != SQLITE_OK) {
      notes.push_back("cannot use the state " + path + ": " + sqlite3_errmsg(db) + full_run);
      return nullptr;
    }
  }
  return file;
}

Error KeptStateFile::Failed(sqlite3* db, const std::string& what) const {
  return Error{what + " the state " + path_, sqlite3_errmsg(db)};
}

Status KeptStateFile::Run(sqlite3_stmt* statement, const std::string& what) {
  const int rc = sqlite3_step(statement);
  // Reset after each step so the statement can be bound and run again. The writer's message is
  // used, since Run serves only the writer's statements.
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) return Failed(writer_, what);
  return {};
}

Status KeptStateFile::BeginReading(bool rows) {
  // A deferred BEGIN: the reader's snapshot starts with its first read and lasts until EndReading.
  if (const auto failed = Exec(reader_, "BEGIN")) {
    return Error{"cannot read the state " + path_, *failed};
  }
  reading_ = true;
  // The scan that joins the rows is chosen only when a view shows rows.
  reading_pages_ = rows ? pages_with_rows_ : pages_;
  return {};
}

Result<std::optional<std::int64_t>> KeptStateFile::ReadFrom() {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(reader_, "SELECT value FROM meta WHERE key = 'read_from'", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return Failed(reader_, "cannot read");
  }
  const int rc = sqlite3_step(statement);
  // With no read_from key, as in a state no run has finished, the result is nullopt.
  Result<std::optional<std::int64_t>> value = std::optional<std::int64_t>();
  if (rc == SQLITE_ROW) {
    value = std::optional<std::int64_t>(sqlite3_column_int64(statement, 0));
  } else if (rc != SQLITE_DONE) {
    value = Failed(reader_, "cannot read");
  }
  sqlite3_finalize(statement);
  return value;
}

Result<std::optional<std::pair<std::uint64_t, std::string_view>>> KeptStateFile::NextTarget() {
  const int rc = sqlite3_step(targets_);
  if (rc == SQLITE_DONE) return std::optional<std::pair<std::uint64_t, std::string_view>>();
  if (rc != SQLITE_ROW) return Failed(reader_, "cannot read");
  // The view points into SQLite's memory for the current row and is valid only until targets_ is
  // stepped again or reset, so the caller must copy it before the next call.
  const auto* entry = static_cast<const char*>(sqlite3_column_blob(targets_, 1));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(targets_, 1));
  return std::optional(std::pair(static_cast<std::uint64_t>(sqlite3_column_int64(targets_, 0)),
                                 std::string_view(entry != nullptr ? entry : "", size)));
}

namespace {

std::string BlobColumn(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
  // A NULL column and an empty blob both give an empty string.
  return bytes != nullptr ? std::string(bytes, size) : std::string();
}

void BindBlob(sqlite3_stmt* statement, int index, std::string_view bytes) {
  // A zero-length blob still binds as a blob, not as NULL.
  sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                      SQLITE_STATIC);
}

}  // namespace

Result<std::vector<std::pair<std::string, std::string>>> KeptStateFile::ReadLogFolders() {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(reader_, "SELECT path, stamp FROM log_folders", -1, &statement, nullptr) !=
      SQLITE_OK) {
    return Failed(reader_, "cannot read");
  }
  std::vector<std::pair<std::string, std::string>> folders;
  int rc = SQLITE_ROW;
  // Reads every folder into memory; the loop ends on done or on an error, which is told apart
  // after finalizing.
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    folders.emplace_back(BlobColumn(statement, 0), BlobColumn(statement, 1));
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return Failed(reader_, "cannot read");
  return folders;
}

Status KeptStateFile::ReplaceLogFolders(
    const std::vector<std::pair<std::string, std::string>>& folders) {
  // This runs inside the writer's transaction, so a rollback brings the old folders back.
  if (const auto failed = Exec(writer_, "DELETE FROM log_folders")) {
    return Error{"cannot write the state " + path_, *failed};
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(writer_, "INSERT INTO log_folders (path, stamp) VALUES (?1, ?2)", -1,
                         &statement, nullptr) != SQLITE_OK) {
    return Failed(writer_, "cannot write");
  }
  Status written;
  for (const auto& [path, stamp] : folders) {
    BindBlob(statement, 1, path);
    BindBlob(statement, 2, stamp);
    // Stops at the first failed insert and returns its error.
    if (written = Run(statement, "cannot write"); !written) break;
  }
  sqlite3_finalize(statement);
  return written;
}

Result<std::optional<std::pair<std::string, StoredPage>>> KeptStateFile::NextPage() {
  const int rc = sqlite3_step(reading_pages_);
  if (rc == SQLITE_DONE) return std::optional<std::pair<std::string, StoredPage>>();
  if (rc != SQLITE_ROW) return Failed(reader_, "cannot read");
  // The record is column 1 in both page scans; column 2 exists only in the scan that joins the
  // rows.
  StoredPage page{BlobColumn(reading_pages_, 1), std::string()};
  if (reading_pages_ == pages_with_rows_) page.rows = BlobColumn(reading_pages_, 2);
  return std::optional(std::pair(BlobColumn(reading_pages_, 0), std::move(page)));
}

Result<std::optional<StoredPage>> KeptStateFile::FindPage(const std::string& path) {
  // The lookup returns the rows with the record whether or not BeginReading asked for rows, empty
  // when none are kept.
  BindBlob(find_page_, 1, path);
  const int rc = sqlite3_step(find_page_);
  Result<std::optional<StoredPage>> record = std::optional<StoredPage>();
  if (rc == SQLITE_ROW) {
    record = std::optional(StoredPage{BlobColumn(find_page_, 0), BlobColumn(find_page_, 1)});
  } else if (rc != SQLITE_DONE) {
    record = Failed(reader_, "cannot read");
  }
  // Reset so the lookup can be bound again for the next path.
  sqlite3_reset(find_page_);
  return record;
}

void KeptStateFile::EndReading() {
  // Every reading statement is reset before COMMIT, so no scan is left open on the read
  // transaction.
  if (!reading_) return;
  sqlite3_reset(targets_);
  sqlite3_reset(pages_);
  sqlite3_reset(pages_with_rows_);
  sqlite3_reset(find_page_);
  static_cast<void>(Exec(reader_, "COMMIT"));
  reading_ = false;
}

Result<bool> KeptStateFile::BeginWriting() {
  const int rc = sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // Still busy once the busy timeout has passed means another run holds the write lock; this gives
  // false, not an error.
  if (rc == SQLITE_BUSY) return false;
  if (rc != SQLITE_OK) return Failed(writer_, "cannot write");
  writing_ = true;
  return true;
}

Status KeptStateFile::PutPage(const std::string& path, std::string_view record) {
  BindBlob(put_page_, 1, path);
  BindBlob(put_page_, 2, record);
  return Run(put_page_, "cannot write");
}

Status KeptStateFile::PutRows(const std::string& path, std::string_view rows) {
  BindBlob(put_rows_, 1, path);
  BindBlob(put_rows_, 2, rows);
  return Run(put_rows_, "cannot write");
}

Status KeptStateFile::DeletePage(const std::string& path) {
  BindBlob(delete_page_, 1, path);
  // The rows are deleted only after the page, and the open transaction holds both deletes.
  if (Status deleted = Run(delete_page_, "cannot write"); !deleted) return deleted;
  BindBlob(delete_rows_, 1, path);
  return Run(delete_rows_, "cannot write");
}

Status KeptStateFile::PutTarget(std::uint64_t id, std::string_view entry) {
  sqlite3_bind_int64(put_target_, 1, static_cast<sqlite3_int64>(id));
  BindBlob(put_target_, 2, entry);
  return Run(put_target_, "cannot write");
}

Status KeptStateFile::DeleteTarget(std::uint64_t id) {
  sqlite3_bind_int64(delete_target_, 1, static_cast<sqlite3_int64>(id));
  return Run(delete_target_, "cannot write");
}

Status KeptStateFile::SetReadFrom(std::int64_t read_from_ns) {
  // The time is written as an integer literal, which ReadFrom reads back as an int64.
  const std::string sql = "INSERT OR REPLACE INTO meta (key, value) VALUES ('read_from', " +
                          std::to_string(read_from_ns) + ")";
  if (const auto failed = Exec(writer_, sql))
    return Error{"cannot write the state " + path_, *failed};
  return {};
}

Status KeptStateFile::Commit() {
  // Nothing to commit when no write transaction is open.
  if (!writing_) return {};
  writing_ = false;
  if (const auto failed = Exec(writer_, "COMMIT")) {
    // A failed COMMIT is rolled back, so the file keeps its earlier state.
    static_cast<void>(Exec(writer_, "ROLLBACK"));
    return Error{"cannot write the state " + path_, *failed};
  }
  return {};
}

void KeptStateFile::Rollback() {
  if (!writing_) return;
  writing_ = false;
  static_cast<void>(Exec(writer_, "ROLLBACK"));
}

void KeptStateFile::Remove() {
  // Both transactions end before the files are deleted.
  EndReading();
  Rollback();
  RemoveFiles(path_);
}

}  // namespace quorvel::run
