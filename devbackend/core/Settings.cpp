/*
 * Builds the settings a command runs with and refuses those it cannot run with. The defaults come
 * first, a TOML file overwrites the keys it holds, and flags given on the command line overwrite
 * both. Bind must run before the command line is parsed and Resolve after it, because the flags
 * land in a spare Settings that Resolve merges. Resolve checks no ranges: the Require functions do
 * that on the merged result and throw SettingsError at the first broken rule.
 */
#include "core/Settings.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <fmt/format.h>

#include <toml++/toml.h>

namespace DevBackend {

// The macro is used here and not in the header, so sources that include Settings.h need no
// definition of it.
std::string DefaultAppVersion() { return LUDO_APP_VERSION; }

// The result ends in a slash whether or not the setting does, so a path can be appended directly.
// The derived form uses the current port, so with port 0 it is of use only after the bound port
// has been stored.
std::string Settings::PublicUrl() const {
  if (!publicUrl.empty()) return publicUrl.back() == '/' ? publicUrl : publicUrl + "/";
  return fmt::format("https://{}:{}/", listenAddress, port);
}

// With PostgreSQL and no data_dir there is no folder to fall back on, so the path stays empty
// unless ticket_key_file names one.
std::filesystem::path Settings::TicketKeyPath() const {
  if (!ticketKeyFile.empty()) return ticketKeyFile;
  if (!dataDir.empty()) return dataDir / "ticket-signing.key";
  return {};
}

// Starts from the defaults and overwrites a field only when its key is present and readable as the
// wanted type; otherwise the default stays, without an error. Keys not named below are ignored.
Settings LoadSettingsFile(const std::filesystem::path& file) {
  Settings s;
  toml::table table;
  try {
    table = toml::parse_file(file.string());
  } catch (const toml::parse_error& error) {
    // A file that cannot be opened or parsed ends here too. The toml++ error becomes a
    // SettingsError that names the file, so callers have one type to handle.
    throw SettingsError(fmt::format("{}: {}", file.string(), error.description()));
  }
  auto text = [&](std::string_view section, std::string_view key, std::string& out) {
    if (auto value = table[section][key].value<std::string>()) out = *value;
  };
  // For example, cert = "tls/cert.pem" in conf/backend.toml gives conf/tls/cert.pem. A path given
  // as a flag does not pass through here and stays relative to the working directory.
  auto path = [&](std::string_view section, std::string_view key, std::filesystem::path& out) {
    if (auto value = table[section][key].value<std::string>()) {
      std::filesystem::path p(*value);
      // Relative paths in the file are relative to the file itself.
      out = p.is_absolute() ? p : file.parent_path() / p;
    }
  };
  // The target's own type picks the cast, so one reader serves the int, long and int64_t fields.
  auto integer = [&](std::string_view section, std::string_view key, auto& out) {
    if (auto value = table[section][key].value<int64_t>())
      out = static_cast<std::remove_reference_t<decltype(out)>>(*value);
  };
  auto flag = [&](std::string_view section, std::string_view key, bool& out) {
    if (auto value = table[section][key].value<bool>()) out = *value;
  };
  // Values are stored here without range checks, so that those from the file and those from flags
  // meet the same checks later.
  text("server", "listen", s.listenAddress);
  integer("server", "port", s.port);
  integer("server", "threads", s.threads);
  integer("server", "max_body_bytes", s.maxBodyBytes);
  integer("server", "keep_alive_seconds", s.keepAliveSeconds);
  integer("server", "max_connections", s.maxConnections);
  integer("server", "max_connections_per_address", s.maxConnectionsPerAddress);
  if (auto* from = table["server"]["metrics_from"].as_array()) {
    // A list in the file replaces the default prefixes instead of adding to them; an empty array
    // leaves none.
    s.metricsFrom.clear();
    for (auto& entry : *from)
      if (auto value = entry.value<std::string>()) s.metricsFrom.push_back(*value);
  }
  path("server", "cert", s.certFile);
  path("server", "key", s.keyFile);
  text("server", "public_url", s.publicUrl);
  path("storage", "data_dir", s.dataDir);
  text("storage", "postgres", s.postgres);
  text("security", "client_key", s.clientKey);
  text("security", "token_secret", s.tokenSecret);
  integer("security", "token_ttl_seconds", s.tokenTtlSeconds);
  integer("limits", "guest_signups_per_day", s.guestSignupsPerDay);
  path("fairplay", "ticket_key_file", s.ticketKeyFile);
  integer("fairplay", "ticket_ttl_seconds", s.ticketTtlSeconds);
  text("fairplay", "room_server_key", s.roomServerKey);
  // Nothing needs clearing here, as the default list is empty. The form of each key is checked in
  // RequireStorageSettings.
  if (auto* keys = table["fairplay"]["room_server_record_keys"].as_array())
    for (auto& key : *keys)
      if (auto value = key.value<std::string>()) s.roomServerRecordKeys.push_back(*value);
  integer("fairplay", "evidence_seconds", s.evidenceSeconds);
  integer("fairplay", "max_record_bytes", s.maxRecordBytes);
  integer("matchmaking", "min_stake", s.minStake);
  integer("matchmaking", "max_stake", s.maxStake);
  integer("matchmaking", "stake_step", s.stakeStep);
  integer("matchmaking", "queue_seconds", s.queueSeconds);
  integer("matchmaking", "friends_room_seconds", s.friendsRoomSeconds);
  integer("matchmaking", "lock_seconds", s.matchLockSeconds);
  integer("matchmaking", "house_share_percent", s.houseSharePercent);
  integer("matchmaking", "wrong_codes_per_hour", s.wrongCodesPerHour);
  integer("app", "referrals_paid_per_day", s.referralsPaidPerDay);
  integer("limits", "guest_signups_per_hour", s.guestSignupsPerHour);
  text("app", "version", s.appVersion);
  flag("app", "force_update", s.forceUpdate);
  flag("app", "test_api", s.testApi);
  integer("app", "day_offset_minutes", s.dayOffsetMinutes);
  path("web", "folder", s.webFolder);
  text("web", "host_origins", s.webHostOrigins);
  return s;
}

// CLI11 keeps references to these fields and fills them during parsing, so this object must stay
// in place until then. The targets are the spare overrides because the file named by --config can
// be read only after parsing. An option added here also needs its line in Resolve, or its value is
// parsed and then dropped. Some settings, such as the stakes and the room server's key, have no
// flag and come from the file alone.
void SettingsFlags::Bind(CLI::App& target) {
  app = &target;
  Settings& o = overrides;
  target.add_option("--config", configFile, "TOML settings file");
  target.add_option("--listen", o.listenAddress, "listen address");
  target.add_option("--port", o.port, "listen port (0: any free port)");
  target.add_option("--threads", o.threads, "worker threads");
  target.add_option("--max-body", o.maxBodyBytes, "largest request body in bytes");
  target.add_option("--keep-alive-seconds", o.keepAliveSeconds, "a kept-alive connection's wait for its next request");
  target.add_option("--max-connections", o.maxConnections, "open connections");
  target.add_option("--max-connections-per-address", o.maxConnectionsPerAddress,
                    "open connections per client address (0: no limit)");
  target.add_option("--metrics-from", o.metricsFrom, "address prefix allowed to read /metrics (repeatable)");
  target.add_option("--cert", o.certFile, "TLS certificate (PEM)");
  target.add_option("--key", o.keyFile, "TLS private key (PEM)");
  target.add_option("--public-url", o.publicUrl, "address clients use to reach this server");
  target.add_option("--data-dir", o.dataDir, "data folder");
  target.add_option("--postgres", o.postgres, "PostgreSQL connection URI (postgresql://...) instead of SQLite");
  target.add_option("--client-key", o.clientKey, "client key expected in \"secureKey\"");
  target.add_option("--token-secret", o.tokenSecret, "HS256 secret of the bearer tokens");
  target.add_option("--token-ttl", o.tokenTtlSeconds, "lifetime of a bearer token in seconds");
  target.add_option("--guest-signups-per-day", o.guestSignupsPerDay, "guest accounts one address may make per day (0: no limit)");
  target.add_option("--ticket-key-file", o.ticketKeyFile, "Ed25519 key that signs room tickets (made when missing)");
  target.add_option("--ticket-ttl", o.ticketTtlSeconds, "seconds a room ticket admits");
  target.add_option("--evidence-seconds", o.evidenceSeconds, "seconds a verdict waits for the room's record");
  target.add_option("--queue-seconds", o.queueSeconds, "seconds a quick match waits for an opponent");
  target.add_option("--friends-room-seconds", o.friendsRoomSeconds, "seconds a friends room's code waits");
  target.add_option("--referrals-paid-per-day", o.referralsPaidPerDay, "new players a referral code pays its owner for per day");
  target.add_option("--app-version", o.appVersion, "newest published app version");
  target.add_flag("--force-update", o.forceUpdate, "the update may not be postponed");
  target.add_flag("--test-api", o.testApi, "accept the direct balance updates of the test root");
  target.add_option("--day-offset-minutes", o.dayOffsetMinutes, "UTC offset of the day start");
  target.add_option("--guest-signups-per-hour", o.guestSignupsPerHour,
                    "new guest accounts one client address may make an hour (0: no limit)");
  target.add_option("--web-folder", o.webFolder, "the browser edition's folder, served at /play/");
  target.add_option("--web-host-origins", o.webHostOrigins, "origins that may frame the browser edition");
}

// Leaves this object unchanged and reads the file anew on each call. Errors from LoadSettingsFile
// pass through to the caller.
Settings SettingsFlags::Resolve() const {
  Settings s = configFile.empty() ? Settings{} : LoadSettingsFile(configFile);
  // Asks whether the flag was present, not whether its value differs from the default. If the file
  // sets port 9000, leaving out --port keeps 9000, while --port 8443 wins although 8443 is also
  // the default. The name must be spelled as in Bind, since CLI11 throws on an unknown one. Before
  // Bind has run, no flag counts as given.
  auto given = [&](const char* name) { return app && app->count(name) > 0; };
  const Settings& o = overrides;
  if (given("--listen")) s.listenAddress = o.listenAddress;
  if (given("--port")) s.port = o.port;
  if (given("--threads")) s.threads = o.threads;
  if (given("--max-body")) s.maxBodyBytes = o.maxBodyBytes;
  if (given("--keep-alive-seconds")) s.keepAliveSeconds = o.keepAliveSeconds;
  if (given("--max-connections")) s.maxConnections = o.maxConnections;
  if (given("--max-connections-per-address")) s.maxConnectionsPerAddress = o.maxConnectionsPerAddress;
  if (given("--metrics-from")) s.metricsFrom = o.metricsFrom;
  if (given("--cert")) s.certFile = o.certFile;
  if (given("--key")) s.keyFile = o.keyFile;
  if (given("--public-url")) s.publicUrl = o.publicUrl;
  if (given("--data-dir")) s.dataDir = o.dataDir;
  if (given("--postgres")) s.postgres = o.postgres;
  if (given("--client-key")) s.clientKey = o.clientKey;
  if (given("--token-secret")) s.tokenSecret = o.tokenSecret;
  if (given("--token-ttl")) s.tokenTtlSeconds = o.tokenTtlSeconds;
  if (given("--guest-signups-per-day")) s.guestSignupsPerDay = o.guestSignupsPerDay;
  if (given("--ticket-key-file")) s.ticketKeyFile = o.ticketKeyFile;
  if (given("--ticket-ttl")) s.ticketTtlSeconds = o.ticketTtlSeconds;
  if (given("--evidence-seconds")) s.evidenceSeconds = o.evidenceSeconds;
  if (given("--queue-seconds")) s.queueSeconds = o.queueSeconds;
  if (given("--friends-room-seconds")) s.friendsRoomSeconds = o.friendsRoomSeconds;
  if (given("--referrals-paid-per-day")) s.referralsPaidPerDay = o.referralsPaidPerDay;
  if (given("--app-version")) s.appVersion = o.appVersion;
  // A given flag can also carry false: --force-update=false turns off a true from the file.
  if (given("--force-update")) s.forceUpdate = o.forceUpdate;
  if (given("--test-api")) s.testApi = o.testApi;
  if (given("--day-offset-minutes")) s.dayOffsetMinutes = o.dayOffsetMinutes;
  if (given("--guest-signups-per-hour")) s.guestSignupsPerHour = o.guestSignupsPerHour;
  if (given("--web-folder")) s.webFolder = o.webFolder;
  if (given("--web-host-origins")) s.webHostOrigins = o.webHostOrigins;
  return s;
}

// Covers the rules that do not depend on serving. Among the stake rules, stake_step is tested
// before it serves as a divisor, so a zero step is refused and never divides. The defaults pass
// because 50000 - 500 = 49500 is 99 whole steps of 500, which makes 100 possible stakes.
void RequireStorageSettings(const Settings& s) {
  // One of the two is enough. With both set, StorageAddress picks PostgreSQL, and data_dir still
  // serves as the default place of the ticket key.
  if (s.dataDir.empty() && s.postgres.empty())
    throw SettingsError("no storage: set [storage] data_dir (SQLite) or postgres (a postgresql:// URI)");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Both spellings of the scheme pass.
  if (!s.postgres.empty() && s.postgres.rfind("postgresql://", 0) != 0 && s.postgres.rfind("postgres://", 0) != 0)
    throw SettingsError("[storage] postgres must be a postgresql:// connection URI");
  // The size is counted in bytes: 32 bytes are 256 bits, the length of the hash in HS256.
  if (s.tokenSecret.size() < 32)
    throw SettingsError("the token secret must be at least 32 characters ([security] token_secret)");
  if (s.tokenTtlSeconds <= 0) throw SettingsError("token_ttl_seconds must be positive");
  // The bounds are UTC-12:00 and UTC+14:00 in minutes, the span of the world's time zones. The
  // default of 330 is UTC+5:30.
  if (s.dayOffsetMinutes < -720 || s.dayOffsetMinutes > 840)
    throw SettingsError("day_offset_minutes must lie between -720 and 840");
  if (s.ticketTtlSeconds <= 0) throw SettingsError("ticket_ttl_seconds must be positive");
  if (s.evidenceSeconds <= 0) throw SettingsError("evidence_seconds must be positive");
  // Zero passes, because it stands for no limit.
  if (s.guestSignupsPerDay < 0) throw SettingsError("guest_signups_per_day may not be negative");
  if (s.referralsPaidPerDay < 0) throw SettingsError("referrals_paid_per_day may not be negative");
  // Twice the largest stake is paid as the game's 32-bit coin figure.
  if (s.minStake < 1 || s.stakeStep < 1 || s.maxStake < s.minStake || s.maxStake > INT32_MAX / 2 ||
      (s.maxStake - s.minStake) % s.stakeStep != 0)
    throw SettingsError("[matchmaking] stakes run from min_stake (at least 1) to max_stake (at most 1073741823) "
                        "in whole steps of stake_step");
  if (s.queueSeconds < 1 || s.friendsRoomSeconds < 1 || s.matchLockSeconds < 0)
    throw SettingsError("[matchmaking] queue_seconds and friends_room_seconds must be positive, lock_seconds not negative");
  // At 50 percent the house keeps one of the two stakes: of 500 + 500 it takes 500 and leaves 500.
  // A larger share would leave less than one player put in.
  if (s.houseSharePercent < 0 || s.houseSharePercent > 50)
    throw SettingsError("[matchmaking] house_share_percent must lie between 0 and 50");
  if (s.wrongCodesPerHour < 0) throw SettingsError("[matchmaking] wrong_codes_per_hour may not be negative");
  // The key is optional, so an empty one passes; only a key that is set must have the length.
  if (!s.roomServerKey.empty() && s.roomServerKey.size() < 32)
    throw SettingsError("the room server's key must be at least 32 characters ([fairplay] room_server_key)");
  // An empty list passes, but one malformed key refuses the whole configuration. The length is
  // tested as well because the search for foreign characters finds none in an empty string.
  for (const auto& key : s.roomServerRecordKeys)
    if (key.size() != 64 || key.find_first_not_of("0123456789abcdef") != std::string::npos)
      throw SettingsError("room_server_record_keys are the 64 lower-case hex digits of a room server's record key");
}

// Runs the storage rules first, then those only a server needs, so other commands can do without a
// certificate or client key. The last loop refuses characters that would break the policy's
// syntax, such as a semicolon, which would start a new directive.
void RequireServeSettings(const Settings& s) {
  RequireStorageSettings(s);
  // Only the presence of the two paths is tested here, not whether the files exist or match.
  if (s.certFile.empty() || s.keyFile.empty())
    throw SettingsError("a TLS certificate and key are needed ([server] cert and key)");
  bool hex = s.clientKey.size() == 64 &&
             s.clientKey.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!hex) throw SettingsError("the client key must be 64 lower-case hex digits ([security] client_key)");
  // The lower bound also matters to Serve, which casts this number to size_t for the connection
  // pool; a negative one would become huge.
  if (s.threads < 1 || s.threads > 1024) throw SettingsError("threads must lie between 1 and 1024");
  if (s.maxBodyBytes < 256 || s.maxBodyBytes > 8192)
    throw SettingsError("max_body_bytes must lie between 256 and 8192");
  // Zero is allowed and asks for any free port.
  if (s.port < 0 || s.port > 65535) throw SettingsError("port must lie between 0 and 65535");
  // The range is 64 KiB to 1 GiB; the default, 64 << 20, is 67108864.
  if (s.maxRecordBytes < 65536 || s.maxRecordBytes > (int64_t(1) << 30))
    throw SettingsError("max_record_bytes must lie between 65536 and 1073741824");
  if (s.keepAliveSeconds < 1 || s.keepAliveSeconds > 300)
    throw SettingsError("keep_alive_seconds must lie between 1 and 300");
  if (s.maxConnections < 1) throw SettingsError("max_connections must be at least 1");
  // Zero lifts the limit per address, whereas the total above must be at least 1.
  if (s.maxConnectionsPerAddress < 0) throw SettingsError("max_connections_per_address must be 0 or more");
  if (s.guestSignupsPerHour < 0) throw SettingsError("guest_signups_per_hour must not be negative");
  // With an error code passed in, is_directory returns false instead of throwing, so a path that
  // cannot be examined ends in the same SettingsError as a missing folder.
  std::error_code ec;
  if (!s.webFolder.empty() && !std::filesystem::is_directory(s.webFolder, ec))
    throw SettingsError("[web] folder is not a folder: " + s.webFolder.string());
  // Each origin is written into the page's security policy as it stands.
  for (char c : s.webHostOrigins)
    if (c == ';' || c == ',' || c == '\'' || c == '"' || c == '\r' || c == '\n')
      throw SettingsError("[web] host_origins holds origins separated by spaces, nothing else");
}

}  // namespace DevBackend
