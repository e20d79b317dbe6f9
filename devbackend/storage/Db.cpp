#include "storage/Db.h"

#include <fmt/format.h>

namespace DevBackend {

namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DbError(fmt::format("{}: {}", what, sqlite3_errmsg(db)));
}

}  // namespace

// The statement stays in the connection's cache, so it must go back without a cursor or old
// values: a reset alone keeps the bindings, and a parameter left unbound next time would reuse
// them.
Query::~Query() {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

Query& Query::Bind(int64_t value) {
  if (sqlite3_bind_int64(statement, nextIndex++, value) != SQLITE_OK)
    Fail(sqlite3_db_handle(statement), "bind");
  return *this;
}

Query& Query::Bind(std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may be gone before
  // the first step.
  if (sqlite3_bind_text(statement, nextIndex++, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(sqlite3_db_handle(statement), "bind");
  return *this;
}

Query& Query::Bind(std::nullopt_t) {
  if (sqlite3_bind_null(statement, nextIndex++) != SQLITE_OK)
    Fail(sqlite3_db_handle(statement), "bind");
  return *this;
}

bool Query::Next() {
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(sqlite3_db_handle(statement), "step");
}

void Query::Run() {
  while (Next()) {
  }
}

int64_t Query::Int(int column) const { return sqlite3_column_int64(statement, column); }

std::string Query::Text(int column) const {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // A NULL column gives a null pointer and reads as an empty string; IsNull tells the two apart.
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool Query::IsNull(int column) const {
  return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::optional<int64_t> Query::OptionalInt(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

Db::Db(const std::string& path, bool autoCheckpoint) {
  if (sqlite3_open_v2(path.c_str(), &handle,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still hands back a handle, which owns the message and must be closed;
    // the message is copied first.
    std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
    sqlite3_close(handle);
    throw DbError(fmt::format("cannot open {}: {}", path, message));
  }
  sqlite3_busy_timeout(handle, 10000);
  Exec("PRAGMA journal_mode=WAL");
  // In WAL mode this skips the sync at each commit: a power cut may lose the latest commits but
  // does not corrupt the file.
  Exec("PRAGMA synchronous=NORMAL");
  if (!autoCheckpoint) Exec("PRAGMA wal_autocheckpoint=0");
  // Another connection's commit empties this one's page cache; with the file
  // mapped, reading the pages again costs no system call each.
  Exec("PRAGMA mmap_size=268435456");
  // SQLite keeps this setting per connection, so each new one has to turn it on.
  Exec("PRAGMA foreign_keys=ON");
}

Db::~Db() {
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
  sqlite3_close(handle);
}

Db& Db::ForThisThread(const std::string& path) {
  thread_local std::unique_ptr<Db> connection;
  thread_local std::string openedPath;
  if (!connection || openedPath != path) {
    // The path is recorded only after the open succeeds. Asking for another path replaces this
    // thread's connection, which ends references to the old one.
    connection = std::make_unique<Db>(path, false);
    openedPath = path;
  }
  return *connection;
}

Query Db::Sql(const char* sql) {
  auto found = statements.find(sql);
  if (found != statements.end()) return Query(found->second);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK)
    Fail(handle, fmt::format("prepare [{}]", sql));
  statements.emplace(sql, statement);
  return Query(statement);
}

void Db::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DbError(fmt::format("{}: {}", sql, message));
  }
}

int64_t Db::Checkpoint(CheckpointMode mode) {
  int log = 0, done = 0;
  int how = mode == CheckpointMode::Passive ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_RESTART;
  int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, how, &log, &done);
  // Busy is no error here: readers or a writer kept part of the log from being copied. The result
  // counts the frames left, so 120 in the log with 100 copied gives 20.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) Fail(handle, "checkpoint");
  return log - done;
}

int64_t Db::Changes() const { return sqlite3_changes64(handle); }

int64_t Db::LastRowId() const { return sqlite3_last_insert_rowid(handle); }

std::mutex& Db::WriterMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace DevBackend
