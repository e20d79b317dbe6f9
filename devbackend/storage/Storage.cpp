/*
 * Chooses the engine from the address alone: either PostgreSQL URL scheme opens a PostgresDb, and
 * any other string is used as a SQLite file path, with automatic checkpoints off for request
 * connections.
 */
#include "storage/Db.h"
#include "storage/PostgresDb.h"
#include "storage/SqliteDb.h"

namespace DevBackend {

bool Db::IsPostgres(const std::string& address) {
  return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Db> Db::Open(const std::string& address) {
  if (IsPostgres(address)) return std::make_unique<PostgresDb>(address);
  return std::make_unique<SqliteDb>(address);
}

std::unique_ptr<Db> Db::OpenForRequests(const std::string& address) {
  if (IsPostgres(address)) return std::make_unique<PostgresDb>(address);
  return std::make_unique<SqliteDb>(address, false);
}

}  // namespace DevBackend
