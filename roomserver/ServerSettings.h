#pragma once
// Settings of one room server node: from a TOML file, then command-line flags. Every flag
// has the TOML key of the same name with underscores (--timeout-ms / timeout_ms), except
// --app-id, which is the array app_ids.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ludo::Room {

struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 5055;           // entry port; 0 picks a free one
    std::uint16_t workerBasePort = 0;    // worker k listens on base + k; 0 picks free ones
    std::string advertisedHost;          // host named in redirects; empty: the client's own
    int threads = 0;                     // 0: one per core
    std::vector<std::string> appIds;
    std::int32_t pingIntervalMs = 1000;
    std::int32_t timeoutMs = 10000;
    std::size_t maxMessageBytes = 8192;
    double messagesPerSecond = 240;
    double messageBurst = 480;
    // Bytes a connection may send (every frame counts, control frames too, from its first byte).
    double bytesPerSecond = 65536;
    double byteBurst = 262144;
    std::size_t maxNameBytes = 64;
    long maxRooms = 100000;
    long maxConnections = 20000;         // lowered at start to what the descriptor limit allows
    long maxConnectionsPerAddress = 1000;  // per client address (an IPv6 /64); 0: no limit
    long maxRoomsPerAddress = 500;       // live rooms made from one address; 0: no limit
    std::int32_t maxPlayerTtlMs = 300000;  // ceiling of the player time-to-live a room is made with
    std::int32_t emptyRoomTtlMs = 180000;  // a room with no active player ends after this
    std::int32_t handshakeTimeoutMs = 5000;
    std::int32_t idleTimeoutMs = 30000;
    std::size_t maxUpgradeBytes = 8192;
    std::size_t maxSendQueueBytes = 262144;  // unsent bytes per connection before it is dropped
    std::int32_t loopCoalesceUs = 0;          // pause after each busy loop iteration (0: none)
    std::string tlsCertFile, tlsKeyFile;
    std::string logLevel = "info";
    std::int32_t logSummarySeconds = 60;  // one info line of counts this often (connections are logged at debug)
    // Peers allowed to read GET /stats and /metrics: address prefixes.
    std::vector<std::string> statsFrom{"127.0.0.0/8", "::1/128"};
    std::string portFile;                // written with the bound ports once listening
    // The room directory shared with other nodes (HOST:PORT of Redis); empty: this node is alone.
    std::string redis;
    std::string redisPrefix = "ludo:";   // start of every directory key
    std::int32_t leaseMs = 2000;         // life of this node's lease and room claims
    std::string nodeId;                  // id in the directory; empty: a random one
    // Match records (docs/fair-play.md): the folder they go to (empty: none kept), the signing
    // key's file (default: record-signing.key in that folder) and how long they are kept.
    std::string recordDir;
    std::string recordKeyFile;
    std::int32_t recordKeepDays = 90;
    // Contest rooms (docs/fair-play.md): the backend's ticket key, hex of its raw 32 bytes (empty:
    // no room asks for a ticket), and the rooms that need one: names starting with ticketRooms
    // ("": every room).
    std::string ticketKey;
    std::string ticketRooms;
    // The records of contest rooms go to the backend once closed: its address (https://HOST:PORT/),
    // the pin of its certificate and the file that holds this server's key for it (empty: kept here only).
    std::string backendUrl;
    std::string backendPin;
    std::string backendKeyFile;

    bool UseTls() const { return !tlsCertFile.empty(); }
    bool operator==(const ServerSettings&) const = default;
};

// Parses argv (and the TOML file named by --config). On a bad command line or
// file returns nullopt after printing the reason; `exitCode` says how to end.
std::optional<ServerSettings> ParseServerSettings(int argc, char** argv, int& exitCode);
// "HOST:PORT" split in two; nullopt when it is not of that form.
std::optional<std::pair<std::string, int>> ParseHostPort(const std::string& text);

}  // namespace Ludo::Room
