#pragma once
// Deployment settings of the backend: a TOML file, then command-line flags on top.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace DevBackend {

// The version the backend publishes unless its settings name another: the project's.
std::string DefaultAppVersion();

struct Settings {
  // [server]
  std::string listenAddress = "127.0.0.1";
  int port = 8443;  // 0 picks a free port and prints it
  int threads = 32;  // worker threads kept ready, and the storage connections the requests share
  int64_t maxBodyBytes = 4096;
  int keepAliveSeconds = 5;  // a kept-alive connection's wait for its next request
  long maxConnections = 10000;           // open connections (at most what the descriptor limit allows)
  long maxConnectionsPerAddress = 256;   // per client address (an IPv6 /64); 0: no limit
  // Peers allowed to read GET /metrics: address prefixes.
  std::vector<std::string> metricsFrom{"127.0.0.0/8", "::1/128"};
  std::filesystem::path certFile;
  std::filesystem::path keyFile;
  std::string publicUrl;  // where clients reach this server (logo addresses); derived if empty

  // [storage]
  std::filesystem::path dataDir;
  std::string postgres;  // a postgresql:// URI: the shared database of several processes

  // [security]
  std::string clientKey;    // the "secureKey" every request of the game carries
  std::string tokenSecret;  // HS256 key of the bearer tokens
  int64_t tokenTtlSeconds = 30 * 24 * 3600;

  // [app]
  std::string appVersion = DefaultAppVersion();  // the project's own version
  bool forceUpdate = false;
  bool testApi = false;  // the direct balance updates of the test API root
  int dayOffsetMinutes = 330;  // days, weeks and months start at local midnight of this offset

  std::filesystem::path DatabasePath() const { return dataDir / "ludo-backend.sqlite3"; }
  // Where the storage is: the PostgreSQL URI when one is set, else the SQLite file.
  std::string StorageAddress() const { return postgres.empty() ? DatabasePath().string() : postgres; }
  std::string PublicUrl() const;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Command-line flags, bound to the app once; `configFile` receives --config.
struct SettingsFlags {
  std::string configFile;
  Settings overrides;
  // Which overrides were given (a flag wins over the file only when present).
  void Bind(CLI::App& app);
  Settings Resolve() const;  // reads the file, applies the given flags

 private:
  CLI::App* app = nullptr;
};

Settings LoadSettingsFile(const std::filesystem::path& file);

// What every command needs: a data folder and a token secret of at least 32 bytes.
void RequireStorageSettings(const Settings& settings);
// What serving needs on top: certificate, key and a client key of 64 hex digits.
void RequireServeSettings(const Settings& settings);

}  // namespace DevBackend
