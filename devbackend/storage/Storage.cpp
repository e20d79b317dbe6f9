/*
 * Picks SQLite or Postgres from the address and runs work in transactions that are repeated after
 * retryable errors.
 */
#include "storage/Db.h"
#include "storage/PostgresDb.h"
#include "storage/SqliteDb.h"
#include "storage/SqliteWriter.h"

#include <chrono>
#include <thread>

namespace DevBackend {

// The body can run several times, so whatever it changes outside the database is repeated with
// each attempt.
void Db::Transact(const std::function<void()>& body) {
  for (int attempt = 1;; ++attempt) {
    Begin();
    try {
      body();
      Commit();
      return;
    } catch (const DbError& e) {
      Rollback();
      if (!e.Retryable() || attempt >= MaxAttempts) throw;
      // The pause grows by 200 microseconds per attempt: 200, then 400, then 600.
      std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt));
    } catch (...) {
      Rollback();
      throw;
    }
  }
}

bool Db::IsPostgres(const std::string& address) {
  return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Db> Db::Open(const std::string& address) {
  if (IsPostgres(address)) return std::make_unique<PostgresDb>(address);
  return std::make_unique<SqliteDb>(address);
}

std::function<std::unique_ptr<Db>()> Db::RequestConnections(const std::string& address) {
  if (IsPostgres(address)) return [address] { return std::make_unique<PostgresDb>(address); };
  // The connections this factory makes share one writer, kept alive by the lambda's copy.
  auto writer = std::make_shared<SqliteWriter>(address);
  return [address, writer]() -> std::unique_ptr<Db> { return std::make_unique<SqliteDb>(address, writer); };
}

}  // namespace DevBackend
