#pragma once
// One SQLite connection with its own cache of prepared statements. A worker
// thread owns exactly one (Db::ForThisThread); nothing here is shared.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace DevBackend {

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A use of one cached statement: values are bound in order, rows read by column.
// The statement is reset when the query goes out of scope.
class Query {
 public:
  explicit Query(sqlite3_stmt* statement) : statement(statement) {}
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  Query& Bind(int64_t value);
  Query& Bind(int value) { return Bind(static_cast<int64_t>(value)); }
  Query& Bind(bool value) { return Bind(static_cast<int64_t>(value ? 1 : 0)); }
  Query& Bind(std::string_view value);
  Query& Bind(const char* value) { return Bind(std::string_view(value)); }
  Query& Bind(const std::string& value) { return Bind(std::string_view(value)); }
  Query& Bind(std::nullopt_t);
  template <class T>
  Query& Bind(const std::optional<T>& value) {
    return value ? Bind(*value) : Bind(std::nullopt);
  }

  // Steps once; true while a row is available.
  bool Next();
  // Runs a statement that returns no rows.
  void Run();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  std::optional<int64_t> OptionalInt(int column) const;

 private:
  sqlite3_stmt* statement;
  int nextIndex = 1;
};

class Db {
 public:
  // A connection that leaves WAL checkpoints to a Checkpointer (the server's
  // workers) passes autoCheckpoint false, keeping them off the request path.
  explicit Db(const std::string& path, bool autoCheckpoint = true);
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db();

  // The connection of the calling thread, opened on first use (no auto checkpoint).
  static Db& ForThisThread(const std::string& path);

  // A prepared statement, compiled once per connection. SQL text is always a
  // literal of the program; values go through Bind.
  Query Sql(const char* sql);
  // Runs fixed SQL text (schema and pragmas only).
  void Exec(const char* sql);

  // A checkpoint; returns the frames left in the write-ahead log. Passive never
  // waits; restart waits for readers and lets the next writer reuse the log
  // from its start (only with writers held back).
  enum class CheckpointMode { Passive, Restart };
  int64_t Checkpoint(CheckpointMode mode);

  // Held by every writer of this process for the length of its transaction.
  static std::mutex& WriterMutex();

  // How long a statement waits for another process's lock before giving up.
  void SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(handle, milliseconds); }

  int64_t Changes() const;
  int64_t LastRowId() const;

  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; rolls back if fn throws. Writers
  // of this process queue on a mutex first, so they wait on each other without
  // SQLite's sleep-and-retry; other processes are covered by the busy timeout.
  template <class F>
  auto Write(F&& fn) -> decltype(fn()) {
    std::lock_guard lock(WriterMutex());
    Exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        Exec("COMMIT");
      } else {
        auto result = fn();
        Exec("COMMIT");
        return result;
      }
    } catch (...) {
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  sqlite3* handle = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements;
};

}  // namespace DevBackend
