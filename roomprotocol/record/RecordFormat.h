#pragma once
// The match record's entries and their chain, shared by the room server that writes
// records and the tools that check them (see docs/fair-play.md). An entry's hash covers the
// previous entry's hash and the entry's own fields, so changing, dropping or reordering any
// entry breaks every hash after it; the closing entry's hash is signed with Ed25519.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ludo::Record {

enum class EntryKind { Open, Join, Event, Close };
const char* ToString(EntryKind kind);
std::optional<EntryKind> EntryKindFrom(std::string_view text);

struct Entry {
    std::uint64_t seq = 0;
    std::int64_t timeMs = 0;   // server time, milliseconds since the epoch
    EntryKind kind = EntryKind::Event;
    std::int32_t actor = 0;    // the sender (event) or the player (join)
    std::int32_t code = 0;     // the event code; for the opening, AdmitsByTicket or 0
    std::string digest;        // SHA-256 of the event's content, hex
    std::string content;       // the event's content as relayed (msgpack), hex; bound to the chain by `digest`
    std::string text;          // room name (open), user id (join), entry count (close)
    std::string prev;          // hash of the entry before, hex; 64 zeros for the first (not in the line)
    std::string hash;          // hash of this entry, hex
    std::string signature;     // closing entry: Ed25519 signature of its hash, hex
    std::string publicKey;     // closing entry: the signing key, raw 32 bytes, hex
};

// The opening's code when the room admitted only holders of a ticket the backend signed, so
// that its join entries name the backend's user ids.
constexpr std::int32_t AdmitsByTicket = 1;

constexpr std::string_view kNoPrevious = "0000000000000000000000000000000000000000000000000000000000000000";

std::string Hex(std::string_view bytes);
std::optional<std::string> Unhex(std::string_view hex);
std::string Sha256Hex(std::string_view bytes);
// The hash of `e` given its fields and `e.prev`.
std::string ChainHash(const Entry& e);

// One JSON line, without the newline; and back (nullopt when it is not an entry). The line
// leaves `prev` out: a reader takes it from the line before.
std::string ToJsonLine(const Entry& e);
std::optional<Entry> FromJsonLine(std::string_view line);

// The file name of a room's record: the name in hex (room names are outside input),
// then the opening time, so that a room made again under the same name gets a file of its own.
std::string FileNameFor(std::string_view roomName, std::int64_t openedMs, int worker);
std::string FilePrefixFor(std::string_view roomName);

bool VerifySignature(std::string_view publicKeyHex, std::string_view hashHex, std::string_view signatureHex);

// What a reader makes of one record file.
struct Check {
    std::vector<Entry> entries;
    bool chainIntact = true;
    std::uint64_t firstBroken = 0;  // seq (line index) of the first entry that does not chain
    bool closed = false;            // ends with a closing entry
    bool signatureValid = false;    // that entry's signature holds
    std::string publicKey;
    std::string problem;            // first problem found, for people
};
Check CheckRecord(std::string_view text);

}  // namespace Ludo::Record
