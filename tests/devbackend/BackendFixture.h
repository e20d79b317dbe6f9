#pragma once
// The real ludo-backend on a loopback port with its own certificate, settings
// and database, and a small HTTPS client for it. The database is SQLite in a
// temporary folder, or, when LUDO_TEST_POSTGRES_URL_FILE names the address of a
// throwaway PostgreSQL server, a fresh database of its own there.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace BackendTest {

namespace fs = std::filesystem;

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  int status = 0;  // HTTP status
  nlohmann::json body;
};

struct CliResult {
  int exitCode = -1;
  std::string out;
};

class Backend {
 public:
  struct Options {
    bool testApi = false;
    std::string serverTable = "";  // more keys of the [server] table, one "key = value" a line
    std::string securityTable = "";  // more keys of the [security] table (token_ttl_seconds...)
    // The [limits] table: the tests sign many guests in from one address, so no limits unless set.
    int guestSignupsPerDay = 0;
    int guestSignupsPerHour = 0;
    int referralsPaidPerDay = 10;
    std::string fairplay;  // lines of the [fairplay] table
    std::string appVersion = "1.2.0";  // the newest published version the loader is told of
    std::string moreSettings;  // TOML tables or keys written at the end of backend.toml
    int threads = 8;  // request threads, and the storage connections they share
  };
  explicit Backend(Options options);
  Backend() : Backend(Options{}) {}
  // Another ludo-backend process on the same settings and database as `first`.
  struct SameStorage {};
  Backend(const Backend& first, SameStorage);
  ~Backend();

  int port = 0;
  std::string clientKey;
  std::string tokenSecret;
  std::string pin;  // of the server's certificate, as a deployment pins it
  fs::path folder;
  fs::path DatabasePath() const { return folder / "data" / "ludo-backend.sqlite3"; }
  std::string postgres;  // the database's URI when the tests run on PostgreSQL

  // A request of the game: "secureKey" and "authorization" headers as the game sends them.
  Reply Get(const std::string& pathAndQuery, const std::string& authorization = "") const;
  Reply Post(const std::string& path, const Fields& form, const std::string& authorization = "") const;
  // Anything else: explicit headers, raw body.
  Reply Raw(const std::string& method, const std::string& path,
            const std::vector<std::pair<std::string, std::string>>& headers,
            const std::string& body = "", const std::string& contentType = "") const;

  // A new guest: returns "Bearer <token>".
  std::string SignIn() const;
  std::string UserId(const std::string& authorization) const;

  // Writes the folder's ludo.toml for a player of this server (pinned, with its client key and
  // test API), then `moreTables`; readable by the user only. Returns its path.
  fs::path WriteClientConfig(const std::string& moreTables = "") const;

  // Runs the ludo-backend command line against this server's settings.
  CliResult Cli(const std::vector<std::string>& args) const;

  // A text dump of every table that holds player data, to prove nothing changed.
  std::string Snapshot() const;

  // The server stopped (SIGTERM, a clean exit expected), then started again on its port.
  void Stop();
  void Start();
  // What the server logged so far.
  std::string Log() const;

 private:
  void Spawn();
  pid_t pid = -1;
  bool ownsStorage = true;
  std::string logFile;
  std::string postgresAdmin, postgresName;
};

// The PostgreSQL server the tests run on, or "" for SQLite.
std::string PostgresAdminUri();

// Form body encoding as the game does it.
std::string EncodeForm(const Fields& form);
std::string Slurp(const fs::path& file);
// Runs a program; its standard output is returned.
CliResult RunProgram(const std::vector<std::string>& argv);

}  // namespace BackendTest
