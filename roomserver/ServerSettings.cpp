/*
 * Builds a node's settings in three layers on one struct: the defaults of its fields, then a TOML
 * file, then command-line flags. The command line is parsed twice, first just to find the file's
 * name, then in full over the values the file has set. The checks follow both layers, so they
 * judge the final values wherever these came from. A failed check prints its reason to stderr,
 * sets exit code 2 and returns no settings. The Redis and backend checks share one HOST:PORT
 * parser.
 */
#include "ServerSettings.h"

#include "Limits.h"

#include <CLI/CLI.hpp>
#include <toml++/toml.h>

#include <iostream>

namespace Ludo::Room {

namespace {
// Leaves `into` as it was when the key is missing or its value can't be read as T, which is how
// the defaults survive a partial file. A double field also takes a TOML integer, so 240 works as
// well as 240.0.
template <class T>
void Take(const toml::table& t, const char* key, T& into) {
    if (auto v = t[key].value<T>()) into = *v;
}

// Touches just the fields whose keys the table holds. A new setting needs a line here as well as a
// flag in ParseServerSettings, with the same name but underscores for dashes.
void ApplyToml(const toml::table& t, ServerSettings& s) {
    Take(t, "listen_address", s.listenAddress);
    // TOML integers are 64-bit signed, so the integer settings are read at that width and then
    // converted to the field's own type.
    if (auto v = t["port"].value<int64_t>()) s.port = static_cast<std::uint16_t>(*v);
    if (auto v = t["worker_base_port"].value<int64_t>()) s.workerBasePort = static_cast<std::uint16_t>(*v);
    Take(t, "advertised_host", s.advertisedHost);
    if (auto v = t["threads"].value<int64_t>()) s.threads = static_cast<int>(*v);
    // An array in the file replaces the list, even when it is empty, and entries that aren't
    // strings are skipped. With no id left, the check further down asks for --app-id.
    if (auto* ids = t["app_ids"].as_array()) {
        s.appIds.clear();
        for (auto& id : *ids)
            if (auto v = id.value<std::string>()) s.appIds.push_back(*v);
    }
    if (auto v = t["ping_interval_ms"].value<int64_t>()) s.pingIntervalMs = static_cast<std::int32_t>(*v);
    if (auto v = t["timeout_ms"].value<int64_t>()) s.timeoutMs = static_cast<std::int32_t>(*v);
    if (auto v = t["max_message_bytes"].value<int64_t>()) s.maxMessageBytes = static_cast<std::size_t>(*v);
    Take(t, "messages_per_second", s.messagesPerSecond);
    Take(t, "message_burst", s.messageBurst);
    Take(t, "bytes_per_second", s.bytesPerSecond);
    Take(t, "byte_burst", s.byteBurst);
    if (auto v = t["max_name_bytes"].value<int64_t>()) s.maxNameBytes = static_cast<std::size_t>(*v);
    if (auto v = t["max_rooms"].value<int64_t>()) s.maxRooms = static_cast<long>(*v);
    if (auto v = t["max_connections"].value<int64_t>()) s.maxConnections = static_cast<long>(*v);
    if (auto v = t["max_connections_per_address"].value<int64_t>()) s.maxConnectionsPerAddress = static_cast<long>(*v);
    if (auto v = t["max_rooms_per_address"].value<int64_t>()) s.maxRoomsPerAddress = static_cast<long>(*v);
    if (auto v = t["max_player_ttl_ms"].value<int64_t>()) s.maxPlayerTtlMs = static_cast<std::int32_t>(*v);
    if (auto v = t["empty_room_ttl_ms"].value<int64_t>()) s.emptyRoomTtlMs = static_cast<std::int32_t>(*v);
    if (auto v = t["handshake_timeout_ms"].value<int64_t>()) s.handshakeTimeoutMs = static_cast<std::int32_t>(*v);
    if (auto v = t["idle_timeout_ms"].value<int64_t>()) s.idleTimeoutMs = static_cast<std::int32_t>(*v);
    if (auto v = t["max_upgrade_bytes"].value<int64_t>()) s.maxUpgradeBytes = static_cast<std::size_t>(*v);
    if (auto v = t["max_send_queue_bytes"].value<int64_t>()) s.maxSendQueueBytes = static_cast<std::size_t>(*v);
    if (auto v = t["loop_coalesce_us"].value<int64_t>()) s.loopCoalesceUs = static_cast<std::int32_t>(*v);
    Take(t, "tls_cert_file", s.tlsCertFile);
    Take(t, "tls_key_file", s.tlsKeyFile);
    Take(t, "log_level", s.logLevel);
    if (auto v = t["log_summary_seconds"].value<int64_t>()) s.logSummarySeconds = static_cast<std::int32_t>(*v);
    // Naming stats_from drops the default loopback prefixes, so a file that adds an address must
    // list loopback again to keep it.
    if (auto* from = t["stats_from"].as_array()) {
        s.statsFrom.clear();
        for (auto& entry : *from)
            if (auto v = entry.value<std::string>()) s.statsFrom.push_back(*v);
    }
    Take(t, "port_file", s.portFile);
    Take(t, "redis", s.redis);
    Take(t, "redis_prefix", s.redisPrefix);
    if (auto v = t["lease_ms"].value<int64_t>()) s.leaseMs = static_cast<std::int32_t>(*v);
    Take(t, "node_id", s.nodeId);
    Take(t, "record_dir", s.recordDir);
    Take(t, "record_key_file", s.recordKeyFile);
    if (auto v = t["record_keep_days"].value<int64_t>()) s.recordKeepDays = static_cast<std::int32_t>(*v);
    Take(t, "ticket_key", s.ticketKey);
    Take(t, "ticket_rooms", s.ticketRooms);
    Take(t, "backend_url", s.backendUrl);
    Take(t, "backend_pin", s.backendPin);
    Take(t, "backend_key_file", s.backendKeyFile);
}
}  // namespace

// Splits at the last colon, so a host with colons of its own stays whole: "::1:6379" gives "::1"
// and 6379. The host's text is not checked beyond being non-empty, and brackets around it would
// stay part of it.
std::optional<std::pair<std::string, int>> ParseHostPort(const std::string& text) {
    auto colon = text.rfind(':');
    // Turns away text with no colon, with nothing before it (":6379") or with nothing after it
    // ("host:").
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        // Testing the size before each further digit keeps a long run of digits from overflowing
        // the int: "655360" stops at its last digit, when port is already 65536. The value can't
        // pass 655359.
        if (c < '0' || c > '9' || port > 65535) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    // Catches what the loop lets through, a last digit that goes over (65536) and port 0. Zero
    // means "any free port" for a listener, but here the text names a port to reach.
    if (port < 1 || port > 65535) return std::nullopt;
    return std::pair{text.substr(0, colon), port};
}

// On success exitCode is left untouched, so it has a meaning only when the result is nullopt. That
// includes --help, which also returns nullopt but ends with code 0.
std::optional<ServerSettings> ParseServerSettings(int argc, char** argv, int& exitCode) {
    ServerSettings s;
    std::string configFile;
    // The file is read first so that flags given beside it win.
    {
        CLI::App pre;
        // Without this the first pass would stop at every flag but --config, as it knows no other.
        pre.allow_extras();
        // Removes this parser's own --help, so that the flag reaches the full parser, which can
        // list the options.
        pre.set_help_flag();
        pre.add_option("--config", configFile);
        // Errors are dropped here because the full parse below meets the same arguments and
        // reports them, for example a --config with no value.
        try {
            pre.parse(argc, argv);
        } catch (const CLI::ParseError&) {
        }
    }
    if (!configFile.empty()) {
        try {
            // The parser throws parse_error for a file it can't open as well as for bad syntax, so
            // one handler covers both.
            ApplyToml(toml::parse_file(configFile), s);
        } catch (const toml::parse_error& e) {
            std::cerr << "ludo-roomserver: cannot read " << configFile << ": " << e.description() << "\n";
            exitCode = 2;
            return std::nullopt;
        }
    }

    CLI::App app{"Realtime room server"};
    // Already read by the first pass; declared again so that this parser accepts it and lists it
    // in the help.
    app.add_option("--config", configFile, "TOML settings file");
    // Options are bound straight to the fields of `s`: a flag that isn't given leaves the value
    // from the file or the default, so this must run after ApplyToml.
    app.add_option("--listen-address,--listen", s.listenAddress, "listen address");
    app.add_option("--port", s.port, "entry port (0: any free port)");
    app.add_option("--worker-base-port", s.workerBasePort, "worker k listens on this + k (0: free ports)");
    app.add_option("--advertised-host", s.advertisedHost, "host named in redirects");
    app.add_option("--threads", s.threads, "worker threads (0: one per core)");
    app.add_option("--app-id", s.appIds, "accepted application id (repeatable)");
    app.add_option("--ping-interval-ms", s.pingIntervalMs, "heartbeat interval advertised to clients");
    app.add_option("--timeout-ms", s.timeoutMs, "silence after which a client is dropped");
    app.add_option("--max-message-bytes", s.maxMessageBytes, "largest WebSocket message accepted");
    app.add_option("--messages-per-second", s.messagesPerSecond, "sustained messages per connection");
    app.add_option("--message-burst", s.messageBurst, "burst allowance per connection");
    app.add_option("--bytes-per-second", s.bytesPerSecond, "sustained bytes a connection may send, every frame counted");
    app.add_option("--byte-burst", s.byteBurst, "burst allowance of bytes per connection");
    app.add_option("--max-name-bytes", s.maxNameBytes, "longest name in bytes of UTF-8");
    app.add_option("--max-rooms", s.maxRooms, "rooms per node");
    app.add_option("--max-connections", s.maxConnections, "connections per node (at most what the descriptor limit allows)");
    app.add_option("--max-connections-per-address", s.maxConnectionsPerAddress,
                   "connections from one address (an IPv6 /64); 0: no limit");
    app.add_option("--max-rooms-per-address", s.maxRoomsPerAddress, "live rooms made from one address; 0: no limit");
    app.add_option("--max-player-ttl-ms", s.maxPlayerTtlMs, "ceiling of the player time-to-live a room is made with");
    app.add_option("--empty-room-ttl-ms", s.emptyRoomTtlMs, "life of a room with no active player");
    app.add_option("--handshake-timeout-ms", s.handshakeTimeoutMs, "WebSocket handshake time-out");
    app.add_option("--idle-timeout-ms", s.idleTimeoutMs, "WebSocket idle time-out");
    app.add_option("--max-upgrade-bytes", s.maxUpgradeBytes, "largest HTTP upgrade request");
    app.add_option("--max-send-queue-bytes", s.maxSendQueueBytes, "unsent bytes per connection before it is dropped");
    app.add_option("--loop-coalesce-us", s.loopCoalesceUs, "pause after each busy loop iteration, in microseconds");
    app.add_option("--tls-cert-file,--tls-cert", s.tlsCertFile, "certificate chain file (PEM); enables TLS");
    app.add_option("--tls-key-file,--tls-key", s.tlsKeyFile, "private key file (PEM)");
    app.add_option("--log-level", s.logLevel, "trace, debug, info, warn, error or off");
    app.add_option("--log-summary-seconds", s.logSummarySeconds, "seconds between the log's summary lines (0: none)");
    // Collected apart from s.statsFrom, which already holds the defaults or the file's list; that
    // list gives way as a whole, and only if the flag was used.
    std::vector<std::string> statsFrom;
    auto* statsOption = app.add_option("--stats-from", statsFrom,
                                       "address prefix allowed to read /stats and /metrics (repeatable)");
    app.add_option("--port-file", s.portFile, "file to write the bound ports to");
    app.add_option("--redis", s.redis, "HOST:PORT of the Redis room directory shared with other nodes");
    app.add_option("--redis-prefix", s.redisPrefix, "start of every directory key");
    app.add_option("--lease-ms", s.leaseMs, "life of this node's lease and room claims in the directory");
    app.add_option("--node-id", s.nodeId, "this node's id in the directory (default: random)");
    app.add_option("--record-dir", s.recordDir, "folder of the match records (default: none kept)");
    app.add_option("--record-key-file", s.recordKeyFile, "Ed25519 key that signs the records (made when missing)");
    app.add_option("--record-keep-days", s.recordKeepDays, "days a match record is kept");
    app.add_option("--ticket-key", s.ticketKey, "the backend's room ticket key (hex): contest rooms admit only its ticket holders");
    app.add_option("--ticket-rooms", s.ticketRooms, "rooms that need a ticket: names starting with this (default: all)");
    app.add_option("--backend-url", s.backendUrl, "https://HOST:PORT/ of the backend the contest records go to");
    app.add_option("--backend-pin", s.backendPin, "hex of the backend certificate's public key");
    app.add_option("--backend-key-file", s.backendKeyFile, "file holding this server's key for the backend");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help or the error itself and returns the matching code, 0 for help and
        // non-zero for a bad command line.
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (statsOption->count() > 0) s.statsFrom = statsFrom;
    // Only whether the list parses matters here; the settings keep the prefixes as text.
    if (!AddressFilter::Parse(s.statsFrom)) {
        std::cerr << "ludo-roomserver: stats_from takes addresses and prefixes such as 127.0.0.0/8\n";
        exitCode = 2;
        return std::nullopt;
    }
    // A RateLimiter bucket never holds more than its burst, so a message costing more would be
    // refused however long the client waited: with a burst of 4096, one of 8192 bytes could never
    // pass. A rate of 0 would never refill the bucket. The per-address limits may be 0, which
    // means no limit.
    if (s.maxPlayerTtlMs < 0 || s.emptyRoomTtlMs < 0 || s.maxConnectionsPerAddress < 0 || s.maxRoomsPerAddress < 0 ||
        s.bytesPerSecond <= 0 || s.byteBurst < static_cast<double>(s.maxMessageBytes)) {
        std::cerr << "ludo-roomserver: the time-to-live ceilings and per-address limits are 0 or more, and the byte "
                     "burst holds at least one message of max_message_bytes\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (s.appIds.empty()) {
        std::cerr << "ludo-roomserver: at least one --app-id (or app_ids in the file) is required\n";
        exitCode = 2;
        return std::nullopt;
    }
    // An empty value is valid and means a node without a shared directory.
    if (!s.redis.empty() && !ParseHostPort(s.redis)) {
        std::cerr << "ludo-roomserver: --redis must be HOST:PORT\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (s.leaseMs < 200) {
        std::cerr << "ludo-roomserver: --lease-ms must be at least 200\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (s.recordKeepDays < 1) {
        std::cerr << "ludo-roomserver: --record-keep-days must be at least 1\n";
        exitCode = 2;
        return std::nullopt;
    }
    // Runs after both layers, so a key file named in either wins. With a folder of "records" the
    // default becomes "records/record-signing.key".
    if (!s.recordDir.empty() && s.recordKeyFile.empty()) s.recordKeyFile = s.recordDir + "/record-signing.key";
    // Empty text doesn't count as hex, so the backend check below also turns away a missing pin.
    auto isHex = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    // The key is 32 raw bytes at two hex digits each, hence 64. An empty one skips the check, as
    // tickets are optional.
    if (!s.ticketKey.empty() && (s.ticketKey.size() != 64 || !isHex(s.ticketKey))) {
        std::cerr << "ludo-roomserver: --ticket-key must be the 64 hex digits of the backend's ticket key\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (!s.backendUrl.empty()) {
        if (!s.backendUrl.starts_with("https://") || !ParseHostPort(s.backendUrl.substr(8, s.backendUrl.find('/', 8) - 8))) {
            std::cerr << "ludo-roomserver: --backend-url must be https://HOST:PORT/\n";
            exitCode = 2;
            return std::nullopt;
        }
        // The backend is sent the match records, so it needs a folder where they are kept, besides
        // the pin and the key file.
        if (s.recordDir.empty() || !isHex(s.backendPin) || s.backendKeyFile.empty()) {
            std::cerr << "ludo-roomserver: --backend-url needs --record-dir, --backend-pin and --backend-key-file\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    // True when just one of the two is set: a certificate alone gives true != false. Both or
    // neither pass.
    if (s.UseTls() != !s.tlsKeyFile.empty()) {
        std::cerr << "ludo-roomserver: --tls-cert-file and --tls-key-file go together\n";
        exitCode = 2;
        return std::nullopt;
    }
    return s;
}

}  // namespace Ludo::Room
