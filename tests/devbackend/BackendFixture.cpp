/*
 * Starts a ludo-backend process for a test and talks to it over HTTPS and its command line.
 * Construction makes a temporary folder, optionally creates a PostgreSQL database, generates
 * certificates, writes backend.toml and then forks the server, whose first output line yields the
 * port. Get, Post, SignIn and UserId all end in Raw, while Cli runs the same executable on the
 * same backend.toml. Stop and Start keep folder, database and port, so a test can look at what
 * survives a restart. The destructor stops the process before it removes the storage.
 */
#include "BackendFixture.h"

#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace BackendTest {

namespace {

// Each byte gives two digits, high half first: 175 is 0xAF, so 175 >> 4 = 10 gives 'a' and 175 &
// 15 = 15 gives 'f'. The text is therefore twice as long as the count asked for; 6 bytes make 12
// digits.
std::string RandomHexText(size_t bytes) {
  std::random_device device;
  std::string out;
  static constexpr char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes; ++i) {
    unsigned value = device() & 0xFF;
    out.push_back(digits[value >> 4]);
    out.push_back(digits[value & 15]);
  }
  return out;
}

std::unique_ptr<httplib::SSLClient> Client(int port) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  client->enable_server_certificate_verification(false);
  client->set_connection_timeout(5);
  client->set_read_timeout(10);
  return client;
}

// Throws when no response came at all or when the body is not JSON. An HTTP error status is no
// exception: it is handed back in the reply, so tests can check for a 404.
Reply ToReply(const httplib::Result& result) {
  if (!result) throw std::runtime_error("request failed: " + httplib::to_string(result.error()));
  Reply reply;
  reply.status = result->status;
  reply.body = nlohmann::json::parse(result->body);
  return reply;
}

// The pointers refer into the strings of args, so args must outlive the result and stay unchanged.
// execv needs the closing null pointer to find the end.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// A file that cannot be opened gives an empty string, not an exception, so callers that need
// content check for it themselves.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Captures standard output only; standard error still goes where the test's own goes. The first
// argument must be the program's path, since execv does not search PATH.
CliResult RunProgram(const std::vector<std::string>& args) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    auto argv = Argv(args);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
  }
  // The parent must give up its copy of the write end, or the read loop would never see end of
  // file. Reading to the end comes before waitpid, because a child blocked on a full pipe would
  // never exit.
  close(pipeEnds[1]);
  CliResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A program ended by a signal has no exit code and is reported as -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string EncodeForm(const Fields& form) {
  std::string body;
  for (const auto& [name, value] : form) {
    if (!body.empty()) body += '&';
    body += httplib::detail::encode_query_param(name) + "=" + httplib::detail::encode_query_param(value);
  }
  return body;
}

std::string PostgresAdminUri() {
  // An unset variable selects SQLite. A variable that is set but leads to a missing or blank file
  // throws, so such a run does not quietly fall back to SQLite.
  const char* file = std::getenv("LUDO_TEST_POSTGRES_URL_FILE");
  if (!file) return "";
  std::string uri = Slurp(file);
  while (!uri.empty() && (uri.back() == '\n' || uri.back() == ' ')) uri.pop_back();
  if (uri.empty()) throw std::runtime_error(std::string("no PostgreSQL address in ") + file);
  return uri;
}

namespace {
// Runs one statement of fixed text on the server's own database.
void AdminExec(const std::string& uri, const std::string& sql) {
  // Opens a connection for the one statement and closes it on every path. Messages are copied into
  // strings first, because PQfinish and PQclear free the memory they point to. Only
  // PGRES_COMMAND_OK counts as success, so a statement that returns rows would be reported as
  // failed.
  PGconn* c = PQconnectdb(uri.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string message = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("PostgreSQL: " + message);
  }
  PGresult* r = PQexec(c, sql.c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string message = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error(sql + ": " + message);
}
}  // namespace

Backend::Backend(Options options) {
  // A request the server refuses before reading its body may meet a closed connection.
  ::signal(SIGPIPE, SIG_IGN);
  folder = fs::temp_directory_path() / ("ludo-backend-test-" + RandomHexText(6));
  fs::create_directories(folder);
  postgresAdmin = PostgresAdminUri();
  if (!postgresAdmin.empty()) {
    postgresName = "ludo_test_" + RandomHexText(6);  // hex digits only: safe as a name
    AdminExec(postgresAdmin, "CREATE DATABASE " + postgresName);
    // Keeps the address up to its last slash and swaps the database name after it: ".../postgres"
    // becomes ".../ludo_test_" plus 12 hex digits.
    postgres = postgresAdmin.substr(0, postgresAdmin.rfind('/') + 1) + postgresName;
  }
  CliResult certs = RunProgram({"/bin/bash", LUDO_GEN_DEV_CERTS, (folder / "certs").string()});
  if (certs.exitCode != 0) throw std::runtime_error("gen-dev-certs failed");
  // Picks the pin out of the script's other output: a line of at least 64 characters, all
  // lowercase hex digits. If several lines qualify, the last one wins.
  std::istringstream lines(certs.out);
  for (std::string line; std::getline(lines, line);)
    if (line.size() >= 64 && line.find_first_not_of("0123456789abcdef") == std::string::npos) pin = line;
  if (pin.empty()) throw std::runtime_error("gen-dev-certs printed no pin");
  clientKey = RandomHexText(32);
  tokenSecret = RandomHexText(32);
  // The order matters, since a TOML key belongs to the table header above it: serverTable has to
  // stay within [server], and securityTable within [security]. Keys at the start of moreSettings
  // fall under [fairplay] until it opens a table of its own. Port 0 lets the system choose a free
  // port. The temporary stream is closed at the end of the statement, so the file is complete
  // before Spawn reads its path.
  std::ofstream(folder / "backend.toml") << "[server]\nlisten = \"127.0.0.1\"\nport = 0\nthreads = " << options.threads << "\n"
                                         << options.serverTable << "cert = \"certs/cert.pem\"\nkey = \"certs/key.pem\"\n"
                                         << "[storage]\ndata_dir = \"data\"\n"
                                         << (postgres.empty() ? "" : "postgres = \"" + postgres + "\"\n")
                                         << "[security]\nclient_key = \"" << clientKey << "\"\n"
                                         << "token_secret = \"" << tokenSecret << "\"\n" << options.securityTable
                                         << "[limits]\nguest_signups_per_day = " << options.guestSignupsPerDay << "\n"
                                         << "guest_signups_per_hour = " << options.guestSignupsPerHour << "\n"
                                         << "[app]\nversion = \"" << options.appVersion << "\"\ntest_api = "
                                         << (options.testApi ? "true" : "false") << "\n"
                                         << "referrals_paid_per_day = " << options.referralsPaidPerDay << "\n"
                                         << "[fairplay]\n" << options.fairplay << options.moreSettings;
  Spawn();
}

// Shares the first backend's folder and secrets but gets its own process, port and log. With
// ownsStorage false its destructor leaves the storage alone, so it should be destroyed before
// `first`, which deletes the folder.
Backend::Backend(const Backend& first, SameStorage)
    : clientKey(first.clientKey), tokenSecret(first.tokenSecret), pin(first.pin), folder(first.folder),
      postgres(first.postgres), ownsStorage(false) {
  Spawn();
}

fs::path Backend::WriteClientConfig(const std::string& moreTables) const {
  const fs::path file = folder / "ludo.toml";
  // The port is fixed into the file here; it stays right across Stop and Start, which reuse the
  // port.
  const std::string root = "https://127.0.0.1:" + std::to_string(port) + "/";
  std::ofstream(file) << "[backend]\napi_root = \"" << root << "\"\ntest_api_root = \"" << root
                      << "test/\"\nclient_key = \"" << clientKey << "\"\npinned_key = \"" << pin << "\"\n"
                      << moreTables;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return file;
}

void Backend::Spawn() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  std::string config = (folder / "backend.toml").string();
  // A random part in the name keeps the logs of restarts and of a second process in the same
  // folder apart. Log() therefore shows the latest start only.
  std::string log = (folder / ("server-" + RandomHexText(3) + ".log")).string();
  logFile = log;
  pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], 1);
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<std::string> args = {LUDO_BACKEND_EXE, "serve", "--config", config};
    auto argv = Argv(args);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  // The first line says where it listens.
  std::string line;
  // Reads one byte at a time up to the newline, which blocks until the server is listening. If the
  // process dies first, the pipe closes, the line stays incomplete and the check below throws with
  // the server's log.
  char c;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(pipeEnds[0]);
  auto colon = line.rfind(':');
  if (line.rfind("listening on https://", 0) != 0 || colon == std::string::npos)
    throw std::runtime_error("ludo-backend did not start: " + Slurp(log));

  port = std::stoi(line.substr(colon + 1));
}

void Backend::Stop() {
  // The guard makes a second Stop harmless, as when a test stops the server and the destructor
  // follows. It also matters for kill, where 0 or -1 would address whole groups of processes
  // instead of one.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
  // A clean stop exits 0; anything else (a sanitizer report, a crash) fails the test.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "ludo-backend ended badly (" << status << "):\n" << Slurp(logFile);
}

void Backend::Start() {
  if (pid > 0) return;
  // Back on the port it had: whoever talks to it finds it where it was.
  const fs::path config = folder / "backend.toml";
  std::string text = Slurp(config);
  // The replacement happens on the first restart; afterwards the file already names the port and
  // is written back unchanged.
  if (auto at = text.find("port = 0\n"); at != std::string::npos)
    text.replace(at, 9, "port = " + std::to_string(port) + "\n");
  std::ofstream(config) << text;
  Spawn();
}

std::string Backend::Log() const { return Slurp(logFile); }

Backend::~Backend() {
  // The server has to be gone before its folder and database are removed.
  Stop();
  if (!ownsStorage) return;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (!postgresName.empty()) {
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // reported as a test failure instead.
    try {
      AdminExec(postgresAdmin, "DROP DATABASE IF EXISTS " + postgresName + " WITH (FORCE)");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

Reply Backend::Get(const std::string& pathAndQuery, const std::string& authorization) const {
  return Raw("GET", pathAndQuery, {{"secureKey", clientKey}, {"authorization", authorization}});
}

Reply Backend::Post(const std::string& path, const Fields& form,
                    const std::string& authorization) const {
  return Raw("POST", path, {{"secureKey", clientKey}, {"authorization", authorization}},
             EncodeForm(form), "application/x-www-form-urlencoded");
}

Reply Backend::Raw(const std::string& method, const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& headers,
                   const std::string& body, const std::string& contentType) const {
  // Every request opens a fresh connection to the current port, so nothing lingers from before a
  // restart. The body is ignored for GET, and contentType matters for POST alone.
  auto client = Client(port);
  httplib::Headers h;
  for (const auto& [name, value] : headers) h.emplace(name, value);
  if (method == "GET") return ToReply(client->Get(path.c_str(), h));
  if (method == "POST")
    return ToReply(client->Post(path.c_str(), h, body,
                                contentType.empty() ? "text/plain" : contentType.c_str()));
  if (method == "PUT") return ToReply(client->Put(path.c_str(), h, body, "text/plain"));
  throw std::invalid_argument(method);
}

std::string Backend::SignIn() const {
  Reply reply = Post("/api/auth/guest", {});
  if (reply.status != 200) throw std::runtime_error("sign-in failed: " + reply.body.dump());
  return "Bearer " + reply.body["jwt"].get<std::string>();
}

std::string Backend::UserId(const std::string& authorization) const {
  return Get("/api/profile/fetch", authorization).body["data"]["_id"].get<std::string>();
}

CliResult Backend::Cli(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {LUDO_BACKEND_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  // Naming the same settings file makes the command work on the running server's database.
  argv.push_back("--config");
  argv.push_back((folder / "backend.toml").string());
  return RunProgram(argv);
}

std::string Backend::Snapshot() const {
  // Tables come in this fixed order and rows sorted by their first column, so two dumps can be
  // compared as plain strings. A new table with player data must be added here to be covered.
  const char* tables[] = {"users", "transactions", "xp_events", "devices", "matches", "contests",
                          "contest_uploads", "contest_timeouts", "voucher_orders", "prizes",
                          "prize_awards", "match_seats"};
  if (!postgres.empty()) {
    PGconn* c = PQconnectdb(postgres.c_str());
    std::string dump;
    for (const char* table : tables) {
      PGresult* r = PQexec(c, (std::string("SELECT * FROM ") + table + " ORDER BY 1").c_str());
      dump += table;
      dump += ":\n";
      for (int row = 0; row < PQntuples(r); ++row) {
        for (int col = 0; col < PQnfields(r); ++col) {
          dump += PQgetisnull(r, row, col) ? "NULL" : PQgetvalue(r, row, col);
          dump += '|';
        }
        dump += '\n';
      }
      PQclear(r);
    }
    PQfinish(c);
    return dump;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string dump;
  for (const char* table : tables) {
    std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    dump += table;
    dump += ":\n";
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        // SQLite returns a null pointer for a NULL column, which is written as "NULL", as in the
        // PostgreSQL branch.
        const unsigned char* text = sqlite3_column_text(statement, c);
        dump += text ? reinterpret_cast<const char*>(text) : "NULL";
        dump += '|';
      }
      dump += '\n';
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return dump;
}

}  // namespace BackendTest
