#pragma once
// The embedded engine: one SQLite connection (WAL) of the storage interface.
#include "storage/Db.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace DevBackend {

class SqliteWriter;

class SqliteDb final : public Db {
 public:
  // A connection that leaves WAL checkpoints to a Checkpointer (the server's
  // workers) passes autoCheckpoint false, keeping them off the request path.
  explicit SqliteDb(const std::string& path, bool autoCheckpoint = true);
  // A connection of the server's requests: it reads on its own, and its writes
  // run on `writer`, the one connection that writes for this process.
  SqliteDb(const std::string& path, std::shared_ptr<SqliteWriter> writer);
  ~SqliteDb() override;

  void Exec(const char* sql) override;
  int64_t SchemaVersion() override;
  void SetSchemaVersion(int64_t version) override;
  int64_t Changes() const override;
  int64_t LastRowId() override;

  // A checkpoint; returns the frames left in the write-ahead log. Passive never
  // waits; restart waits for readers and lets the next writer reuse the log
  // from its start (only with writers held back).
  enum class CheckpointMode { Passive, Restart };
  int64_t Checkpoint(CheckpointMode mode);

  // Held by every writer of this process for the length of its transaction.
  static std::mutex& WriterMutex();

  // How long a statement waits for another process's lock before giving up.
  void SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(handle, milliseconds); }

  // Whether a transaction is open (SQLite ends one by itself on some errors, a full disk among them).
  bool InTransaction() const { return sqlite3_get_autocommit(handle) == 0; }

 protected:
  Statement& Prepare(const char* sql) override;
  void Transact(const std::function<void()>& body) override;
  // Writers of this process queue on a mutex first, so they wait on each other
  // without SQLite's sleep-and-retry; other processes are covered by the busy timeout.
  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;

 private:
  friend class SqliteWriter;

  void Configure(bool autoCheckpoint, bool mapped);
  void Run(const char* sql);  // on this connection, wherever statements go now
  // Sends this connection's statements to `target` (the writer inside a write) or back to itself.
  void RouteTo(SqliteDb& target) { current = &target; }

  sqlite3* handle = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements;
  std::shared_ptr<SqliteWriter> writer;  // where writes run; none: on this connection
  SqliteDb* current = this;              // where statements go
  std::unique_lock<std::mutex> writing;
};

}  // namespace DevBackend
