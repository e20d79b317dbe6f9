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

  // [fairplay] room tickets and the room server's match records (docs/fair-play.md)
  std::filesystem::path ticketKeyFile;  // Ed25519 key that signs room tickets; default data_dir/ticket-signing.key
  int64_t ticketTtlSeconds = 3600;      // how long a ticket admits to the contest's room
  std::string roomServerKey;            // the key the room server presents with each record ("roomServerKey")
  std::vector<std::string> roomServerRecordKeys;  // public keys (hex) of the room servers whose records count
  int64_t evidenceSeconds = 300;        // how long a verdict waits for the room's record after the last upload
  int64_t maxRecordBytes = 64 << 20;    // largest record accepted

  // [matchmaking] the backend's own contests between standalone players (docs/backend.md)
  int64_t minStake = 500;           // the stakes a player may ask for: min_stake to max_stake
  int64_t maxStake = 50000;         //   in steps of stake_step
  int64_t stakeStep = 500;
  int64_t queueSeconds = 60;        // how long a quick match waits for an opponent
  int64_t friendsRoomSeconds = 600; // how long a friends room's code waits for the friend
  int64_t matchLockSeconds = 60;    // the exit button's lock of a matched contest
  int houseSharePercent = 0;         // the share of the two stakes the house keeps (0 to 50)
  int wrongCodesPerHour = 20;       // room codes a player may get wrong an hour; 0: no limit

  // [app]
  std::string appVersion = DefaultAppVersion();  // the project's own version
  bool forceUpdate = false;
  bool testApi = false;  // the direct balance updates of the test API root
  int referralsPaidPerDay = 10;  // new players a referral code pays its owner for per day
  int dayOffsetMinutes = 330;  // days, weeks and months start at local midnight of this offset

  // [limits]
  int guestSignupsPerHour = 0;  // new guest accounts one client address may make an hour; 0: no limit
  int guestSignupsPerDay = 10;   // the same a day, counted in the database across processes; 0: no limit

  // [web]
  std::filesystem::path webFolder;  // the browser edition, served at /play/; empty: not served
  std::string webHostOrigins;       // origins that may show the game in a frame (space-separated)

  std::filesystem::path DatabasePath() const { return dataDir / "ludo-backend.sqlite3"; }
  // Where the storage is: the PostgreSQL URI when one is set, else the SQLite file.
  std::string StorageAddress() const { return postgres.empty() ? DatabasePath().string() : postgres; }
  std::string PublicUrl() const;
  // The ticket key's file: the setting, else beside the SQLite database; empty when neither.
  std::filesystem::path TicketKeyPath() const;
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
