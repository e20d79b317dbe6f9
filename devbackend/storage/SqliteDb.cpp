/*
 * Implements the storage interface on one SQLite connection. Statements are prepared once, kept by
 * the connection and handed out again. A connection without a writer runs its transactions itself,
 * under a mutex shared by the whole process; one with a writer hands the transaction body over,
 * and while that body runs, its statements go through `current` to the writer's connection. Errors
 * of SQLite become DbError, with a mark for a full disk.
 */
#include "storage/SqliteDb.h"

#include "storage/SqliteWriter.h"

#include <fmt/format.h>

#include <mutex>

namespace DevBackend {

namespace {

// The low byte of an extended code is the primary one: 266, a failed read, gives 10, the general
// I/O error. Masking catches every variant of a full disk.
bool Full(sqlite3* db) { return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL; }

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DbError(fmt::format("{}: {}", what, sqlite3_errmsg(db)), false, Full(db));
}

class SqliteStatement final : public Statement {
 public:
  explicit SqliteStatement(sqlite3_stmt* statement) : statement(statement) {}
  ~SqliteStatement() override { sqlite3_finalize(statement); }

  void BindInt(int index, int64_t value) override {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) Fail(sqlite3_db_handle(statement), "bind");
  }
  void BindText(int index, std::string_view value) override {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go before
    // the statement runs.
    if (sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      Fail(sqlite3_db_handle(statement), "bind");
  }
  void BindNull(int index) override {
    if (sqlite3_bind_null(statement, index) != SQLITE_OK) Fail(sqlite3_db_handle(statement), "bind");
  }
  bool Step() override {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(sqlite3_db_handle(statement), "step");
  }
  int64_t Int(int column) const override { return sqlite3_column_int64(statement, column); }
  std::string Text(int column) const override {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its length. A NULL has already returned as an empty string; IsNull tells the two
    // apart.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }
  bool IsNull(int column) const override { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
  void Reset() override {
    // Resetting keeps the bound values, so they are cleared as well; a parameter left unbound next
    // time is then NULL and not the last caller's value. The result code only repeats the failure
    // that Step has reported.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }

 private:
  sqlite3_stmt* statement;
};

}  // namespace

namespace {

sqlite3* OpenHandle(const std::string& path) {
  // SQLite counts the memory it holds under one mutex of the process, taken by every
  // allocation of every connection; nothing here reads the count.
  static std::once_flag configured;
  // SQLite accepts this setting only before it is initialized, so it has to come ahead of the
  // first open in the process.
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(path.c_str(), &handle,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle. Its message is copied first, because closing the
    // handle frees it.
    std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
    sqlite3_close(handle);
    throw DbError(fmt::format("cannot open {}: {}", path, message));
  }
  return handle;
}

}  // namespace

SqliteDb::SqliteDb(const std::string& path, bool autoCheckpoint) : handle(OpenHandle(path)) {
  Configure(autoCheckpoint, true);
}

SqliteDb::SqliteDb(const std::string& path, std::shared_ptr<SqliteWriter> writer)
    : handle(OpenHandle(path)), writer(std::move(writer)) {
  // Not mapped: every commit of the writer would unmap the file here again.
  Configure(false, false);
}

void SqliteDb::Configure(bool autoCheckpoint, bool mapped) {
  sqlite3_busy_timeout(handle, 10000);
  Run("PRAGMA journal_mode=WAL");
  Run("PRAGMA synchronous=NORMAL");
  if (!autoCheckpoint) Run("PRAGMA wal_autocheckpoint=0");
  // Another connection's commit empties this one's page cache; with the file
  // mapped, reading the pages again costs no system call each.
  if (mapped) Run("PRAGMA mmap_size=268435456");
  Run("PRAGMA foreign_keys=ON");
}

SqliteDb::~SqliteDb() {
  // The statements must be finalized first; sqlite3_close refuses a connection that still has
  // some.
  statements.clear();
  sqlite3_close(handle);
}

Statement& SqliteDb::Prepare(const char* sql) {
  if (current != this) return current->Prepare(sql);
  // The key is the address of the text, not its content. Callers must pass strings that stay in
  // place unchanged, such as literals; text built at run time goes through Exec.
  auto found = statements.find(sql);
  if (found != statements.end()) return *found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK)
    Fail(handle, fmt::format("prepare [{}]", sql));
  return *statements.emplace(sql, std::make_unique<SqliteStatement>(statement)).first->second;
}

void SqliteDb::Exec(const char* sql) { current->Run(sql); }

void SqliteDb::Run(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DbError(fmt::format("{}: {}", sql, message), false, Full(handle));
  }
}

int64_t SqliteDb::SchemaVersion() {
  auto query = Sql("PRAGMA user_version");
  return query.Next() ? query.Int(0) : 0;
}

void SqliteDb::SetSchemaVersion(int64_t version) {
  Exec(fmt::format("PRAGMA user_version = {}", version).c_str());
}

void SqliteDb::Transact(const std::function<void()>& body) {
  // The body then runs on the writer's thread while this one waits, and Begin, Commit and Rollback
  // of this connection are not used.
  if (writer) return writer->Run(*this, body);
  Db::Transact(body);
}

void SqliteDb::Begin() {
  writing = std::unique_lock(WriterMutex());
  try {
    // IMMEDIATE takes the write lock at the start, so a transaction cannot read first and then
    // fail to become a writer.
    Run("BEGIN IMMEDIATE");
  } catch (...) {
    writing.unlock();
    throw;
  }
}

void SqliteDb::Commit() {
  // If this throws, the mutex stays held, and Rollback releases it.
  Run("COMMIT");
  writing.unlock();
}

void SqliteDb::Rollback() noexcept {
  sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
  // Not owned when SqliteWriter calls this, as its loop holds the writer mutex itself. The result
  // of ROLLBACK is ignored because SQLite may already have ended the transaction.
  if (writing.owns_lock()) writing.unlock();
}

int64_t SqliteDb::Checkpoint(CheckpointMode mode) {
  int log = 0, done = 0;
  int how = mode == CheckpointMode::Passive ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_RESTART;
  int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, how, &log, &done);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) Fail(handle, "checkpoint");
  // With 120 frames in the log and 100 of them copied to the database, 20 are left. A busy result
  // is no error here: the checkpoint just got less far.
  return log - done;
}

// Inside a routed write the count is the writer's, so it has to be asked for before the body ends;
// LastRowId works the same way.
int64_t SqliteDb::Changes() const { return sqlite3_changes64(current->handle); }

int64_t SqliteDb::LastRowId() { return sqlite3_last_insert_rowid(current->handle); }

std::mutex& SqliteDb::WriterMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace DevBackend
