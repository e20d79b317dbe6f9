#pragma once
// The shared engine: one PostgreSQL connection (libpq) of the storage
// interface. Several backend processes use one database; every write runs
// serializable and runs again when it lost a conflict.
#include "storage/Db.h"

#include <unordered_map>

struct pg_conn;

namespace DevBackend {

class PostgresDb final : public Db {
 public:
  explicit PostgresDb(const std::string& uri);
  ~PostgresDb() override;

  void Exec(const char* sql) override;
  std::string Ddl(const char* sql) const override;
  int64_t SchemaVersion() override;
  void SetSchemaVersion(int64_t version) override;
  void SchemaLock(bool take) override;
  int64_t Changes() const override { return changes; }
  int64_t LastRowId() override;

  // Placeholders of SQLite's form (?, ?N) in PostgreSQL's ($N); quoted text is left alone.
  static std::string TranslatePlaceholders(std::string_view sql, int& count);

  pg_conn* Connection() { return connection; }
  void SetChanges(int64_t n) { changes = n; }

 protected:
  Statement& Prepare(const char* sql) override;
  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;

 private:
  pg_conn* connection = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements;
  int64_t changes = 0;
};

}  // namespace DevBackend
