#pragma once
// The storage interface: one connection with its own cache of prepared
// statements, used by one thread at a time (the server lends its connections
// out per request: DbPool.h); nothing here is shared. Two engines implement it: SQLite (SqliteDb.h, the embedded
// default) and PostgreSQL (PostgresDb.h, shared by several backend processes).
// SQL is written once, in the form SQLite reads (`?` and `?N` parameters);
// the PostgreSQL connection translates the placeholders.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

namespace DevBackend {

class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& what, bool retryable = false, bool storageFull = false)
      : std::runtime_error(what), retryable(retryable), storageFull(storageFull) {}
  // The transaction lost a conflict with another one and may simply run again.
  bool Retryable() const { return retryable; }
  // The storage has no room left: nothing was written, and the same request may succeed
  // once there is room again.
  bool StorageFull() const { return storageFull; }

 private:
  bool retryable;
  bool storageFull;
};

// One prepared statement of one connection.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual void BindInt(int index, int64_t value) = 0;
  virtual void BindText(int index, std::string_view value) = 0;
  virtual void BindNull(int index) = 0;
  virtual bool Step() = 0;  // true while a row is available
  virtual int64_t Int(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
  virtual void Reset() = 0;
};

// A use of one cached statement: values are bound in order, rows read by column.
// The statement is reset when the query goes out of scope.
class Query {
 public:
  explicit Query(Statement& statement) : statement(statement) {}
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query() { statement.Reset(); }

  Query& Bind(int64_t value) { statement.BindInt(nextIndex++, value); return *this; }
  Query& Bind(int value) { return Bind(static_cast<int64_t>(value)); }
  Query& Bind(bool value) { return Bind(static_cast<int64_t>(value ? 1 : 0)); }
  Query& Bind(std::string_view value) { statement.BindText(nextIndex++, value); return *this; }
  Query& Bind(const char* value) { return Bind(std::string_view(value)); }
  Query& Bind(const std::string& value) { return Bind(std::string_view(value)); }
  Query& Bind(std::nullopt_t) { statement.BindNull(nextIndex++); return *this; }
  template <class T>
  Query& Bind(const std::optional<T>& value) {
    return value ? Bind(*value) : Bind(std::nullopt);
  }

  // Steps once; true while a row is available.
  bool Next() { return statement.Step(); }
  // Runs a statement that returns no rows.
  void Run() {
    while (Next()) {
    }
  }

  int64_t Int(int column) const { return statement.Int(column); }
  std::string Text(int column) const { return statement.Text(column); }
  bool IsNull(int column) const { return statement.IsNull(column); }
  std::optional<int64_t> OptionalInt(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Int(column);
  }

 private:
  Statement& statement;
  int nextIndex = 1;
};

class Db {
 public:
  virtual ~Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // A connection to the storage at `address`: a PostgreSQL connection URI
  // (postgresql://...) or the path of an SQLite database file.
  static std::unique_ptr<Db> Open(const std::string& address);
  static bool IsPostgres(const std::string& address);
  // Opens the connections of the server's requests; the server keeps them in a DbPool.
  // SQLite: no auto checkpoint (the server's checkpointer does it), and the writes of
  // all of them run on one connection opened here, kept for writing alone.
  static std::function<std::unique_ptr<Db>()> RequestConnections(const std::string& address);

  // A prepared statement, compiled once per connection. SQL text is always a
  // literal of the program; values go through Bind.
  Query Sql(const char* sql) { return Query(Prepare(sql)); }
  // Runs fixed SQL text (schema only).
  virtual void Exec(const char* sql) = 0;
  // Schema text written for SQLite, in this engine's own types.
  virtual std::string Ddl(const char* sql) const { return sql; }
  // The schema version the database holds, and setting it (inside a write).
  virtual int64_t SchemaVersion() = 0;
  virtual void SetSchemaVersion(int64_t version) = 0;
  // Held around a migration where other processes could migrate at the same time.
  virtual void SchemaLock(bool take) {}

  // Rows changed by the last statement; the key of the last inserted row.
  virtual int64_t Changes() const = 0;
  virtual int64_t LastRowId() = 0;

  // Runs fn inside one transaction that sees and writes as if alone (SQLite:
  // BEGIN IMMEDIATE behind this process's writer mutex; PostgreSQL:
  // serializable), commits, and rolls back if fn throws. A transaction that
  // lost a conflict with another process runs again, so fn must do nothing
  // but storage work that can be repeated. The server's SQLite connections
  // commit the writes that wait together in one transaction, each in a
  // savepoint of its own (SqliteWriter.h): fn returns once it is committed,
  // and its failure undoes its own work only.
  template <class F>
  auto Write(F&& fn) -> decltype(fn()) {
    using Result = decltype(fn());
    if constexpr (std::is_void_v<Result>) {
      Transact([&] { fn(); });
    } else {
      std::optional<Result> result;
      Transact([&] { result.emplace(fn()); });
      return std::move(*result);
    }
  }

 protected:
  Db() = default;
  static constexpr int MaxAttempts = 40;
  virtual Statement& Prepare(const char* sql) = 0;
  // Runs body as Write describes: by default in a transaction of its own
  // (Begin, Commit, Rollback), run again while it loses conflicts.
  virtual void Transact(const std::function<void()>& body);
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
};

}  // namespace DevBackend
