/*
 * Implements the storage interface over one libpq connection. Prepare translates the placeholders,
 * prepares the statement on the server under a short name and caches it; the statement collects
 * its values as text, runs at the first Step and then walks the rows held in memory. Check turns
 * failed results into DbError and marks conflicts as retryable, which is what makes Db::Write run
 * the transaction again.
 */
#include "storage/PostgresDb.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace DevBackend {

namespace {

// Serialization failure and deadlock: the transaction may run again.
bool IsRetryable(const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

// 53100 disk_full: nothing was written; the same write may succeed once there is room.
bool IsStorageFull(const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state && std::strcmp(state, "53100") == 0;
}

// Throws unless the result is a success; frees it when throwing.
void Check(PGconn* connection, PGresult* result, std::string_view what) {
  auto status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  // A null result means libpq could not produce one, so the text comes from the connection.
  // Message and flags are read before PQclear, which frees what they point into.
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
  bool retryable = IsRetryable(result);
  bool full = IsStorageFull(result);
  PQclear(result);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw DbError(fmt::format("{}: {}", what, message), retryable, full);
}

class PostgresStatement final : public Statement {
 public:
  PostgresStatement(PostgresDb& db, std::string name, int parameters, const char* sql)
      : db(db), name(std::move(name)), values(static_cast<size_t>(parameters)), sql(sql) {}
  ~PostgresStatement() override { PQclear(result); }

  void BindInt(int index, int64_t value) override { Value(index) = std::to_string(value); }
  void BindText(int index, std::string_view value) override { Value(index) = std::string(value); }
  void BindNull(int index) override { Value(index).reset(); }

  bool Step() override {
    // Only the first Step runs the statement; later ones just advance the row. It will not run
    // again until Reset, even after Step has returned false.
    if (!result) {
      std::vector<const char*> pointers;
      for (const auto& v : values) pointers.push_back(v ? v->c_str() : nullptr);
      PGresult* done = PQexecPrepared(db.Connection(), name.c_str(), static_cast<int>(pointers.size()),
                                      pointers.data(), nullptr, nullptr, 0);
      Check(db.Connection(), done, sql);  // frees what it throws for
      result = done;
      const char* changed = PQcmdTuples(result);
      // PQcmdTuples gives an empty string for commands without a row count, which becomes 0.
      db.SetChanges(changed && *changed ? std::strtoll(changed, nullptr, 10) : 0);
      row = -1;
    }
    return ++row < PQntuples(result);
  }
  int64_t Int(int column) const override {
    const char* text = PQgetvalue(result, row, column);
    // Results arrive as text, so a boolean is "t" or "f", which strtoll would read as 0 in both
    // cases. A NULL is an empty string and also gives 0.
    if (text[0] == 't' && text[1] == 0) return 1;  // a boolean expression
    if (text[0] == 'f' && text[1] == 0) return 0;
    return std::strtoll(text, nullptr, 10);
  }
  std::string Text(int column) const override {
    return std::string(PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column)));
  }
  bool IsNull(int column) const override { return PQgetisnull(result, row, column) != 0; }
  void Reset() override {
    PQclear(result);
    result = nullptr;
    // Parameters not bound in the next use are sent as NULL, not with their old values.
    for (auto& v : values) v.reset();
  }

 private:
  std::optional<std::string>& Value(int index) {
    // Indexes start at 1 as in SQLite; with two parameters, 1 and 2 are accepted and 3 throws.
    if (index < 1 || index > static_cast<int>(values.size()))
      throw DbError(fmt::format("bind {} out of range [{}]", index, sql));
    return values[static_cast<size_t>(index - 1)];
  }

  PostgresDb& db;
  std::string name;
  std::vector<std::optional<std::string>> values;
  // Not copied: the text must outlive the statement, as a string literal does.
  const char* sql;
  PGresult* result = nullptr;
  int row = -1;
};

}  // namespace

PostgresDb::PostgresDb(const std::string& uri) {
  connection = PQconnectdb(uri.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    throw DbError("cannot connect to PostgreSQL: " + message);
  }
  Exec("SET client_min_messages = warning");
}

PostgresDb::~PostgresDb() {
  statements.clear();
  PQfinish(connection);
}

// Rewrites `a = ? AND b = ?` as `a = $1 AND b = $2`, and `?2` as `$2`. The count is the highest
// number used, not the number of placeholders, so `?1 ... ?1` needs one value.
std::string PostgresDb::TranslatePlaceholders(std::string_view sql, int& count) {
  std::string out;
  count = 0;
  int sequential = 0;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (quote) {
      // A doubled quote inside a literal closes and reopens it at once, so the state is right
      // again after the pair.
      if (c == quote) quote = 0;
      out += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    int number = 0;
    size_t j = i + 1;
    while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') number = number * 10 + (sql[j++] - '0');
    // No digits followed the question mark, so it takes the next number in sequence.
    if (j == i + 1) number = ++sequential;
    i = j - 1;
    count = std::max(count, number);
    out += '$' + std::to_string(number);
  }
  return out;
}

Statement& PostgresDb::Prepare(const char* sql) {
  // The map compares pointers, not text: equal SQL at two addresses is prepared twice, and a
  // reused buffer would find the wrong statement.
  auto found = statements.find(sql);
  if (found != statements.end()) return *found->second;
  int parameters = 0;
  std::string text = TranslatePlaceholders(sql, parameters);
  // Entries are not removed while the connection lives, so the map's size gives an unused name:
  // s0, s1 and so on.
  std::string name = "s" + std::to_string(statements.size());
  PGresult* prepared = PQprepare(connection, name.c_str(), text.c_str(), 0, nullptr);
  Check(connection, prepared, fmt::format("prepare [{}]", sql));
  PQclear(prepared);
  auto statement = std::make_unique<PostgresStatement>(*this, name, parameters, sql);
  return *statements.emplace(sql, std::move(statement)).first->second;
}

void PostgresDb::Exec(const char* sql) {
  PGresult* result = PQexec(connection, sql);
  Check(connection, result, sql);
  PQclear(result);
}

std::string PostgresDb::Ddl(const char* sql) const {
  std::string text = sql;
  auto replace = [&](std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  };
  // The longest pattern goes first; once INTEGER had become BIGINT it would no longer match and
  // keys would lose their automatic numbering.
  replace("INTEGER PRIMARY KEY AUTOINCREMENT", "BIGSERIAL PRIMARY KEY");
  replace("INTEGER", "BIGINT");
  replace(") WITHOUT ROWID;", ");");
  return text;
}

int64_t PostgresDb::SchemaVersion() {
  Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
  auto query = Sql("SELECT version FROM schema_version");
  return query.Next() ? query.Int(0) : 0;
}

void PostgresDb::SetSchemaVersion(int64_t version) {
  // Delete and insert keep the table at one row; they belong in one transaction, or a reader could
  // find it empty and take the version for 0.
  Sql("DELETE FROM schema_version").Run();
  Sql("INSERT INTO schema_version (version) VALUES (?)").Bind(version).Run();
}

void PostgresDb::SchemaLock(bool take) {
  // The lock belongs to the session, not the transaction, so a commit or rollback does not release
  // it. Taking it blocks while another session holds the same key.
  Exec(take ? "SELECT pg_advisory_lock(20261224)" : "SELECT pg_advisory_unlock(20261224)");
}

int64_t PostgresDb::LastRowId() {
  // lastval is the latest sequence value of this session, so it fits only after an insert that
  // drew a generated key.
  auto query = Sql("SELECT lastval()");
  return query.Next() ? query.Int(0) : 0;
}

void PostgresDb::Begin() { Exec("BEGIN ISOLATION LEVEL SERIALIZABLE"); }

// A serializable conflict may show up only here; Check then throws inside Write's try block, and
// the attempt is repeated.
void PostgresDb::Commit() { Exec("COMMIT"); }

void PostgresDb::Rollback() noexcept { PQclear(PQexec(connection, "ROLLBACK")); }

}  // namespace DevBackend
