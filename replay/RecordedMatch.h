#pragma once
// A room's match record (docs/fair-play.md) read to be watched again. Its chain, contents,
// closing and signature are checked first; then the match is taken from it: its two players
// and every event they sent, in relay order, with the entry number, the server's time and
// the content. A record is outside input: whatever it holds, reading it ends either with the
// match or with the entry it fails at and why.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roomprotocol/RoomValue.h"
#include "roomprotocol/record/RecordFormat.h"

namespace Com::Zorvani::Pavrelo::Replay {

struct ReadOptions {
    std::string serverKey;  // the room server's public key (hex); empty: the key the record names
    // Take a record that was never closed (its room server was killed before the room ended):
    // what it holds still chains, but nobody signed it.
    bool unclosed = false;
};

// Why a record is not watched: the entry it fails at, and the reason.
struct Refusal {
    std::uint64_t entry = 0;
    std::string why;
    // "at entry 57: entry 57 was changed, dropped or moved"
    std::string Describe() const { return "at entry " + std::to_string(entry) + ": " + why; }
};

struct Player {
    std::int32_t actor = 0;  // its first actor number in the room
    std::string user;        // the user id it joined as (the backend's own, in a contest room)
};

struct RecordedEvent {
    std::uint64_t seq = 0;
    std::int64_t timeMs = 0;
    std::int32_t actor = 0;   // the sender's first actor number: a player who came back keeps its seat
    std::int32_t sentAs = 0;  // the actor number it sent under
    std::uint8_t code = 0;
    Ludo::Room::RoomValue content;
};

struct RecordedMatch {
    std::string room;
    bool byTicket = false;        // the room admitted only holders of the backend's tickets
    bool closed = false;          // false only when read with ReadOptions::unclosed
    std::string signer;           // the key that signed the closing entry (hex), when closed
    bool signerChecked = false;   // the signer is the server key given in ReadOptions
    std::uint64_t entries = 0;
    std::int64_t openedMs = 0;
    std::array<Player, 2> players;     // [0] the first player: the room's creator, its master client
    std::vector<RecordedEvent> events;  // lobby and match, in relay order
};

struct ReadResult {
    std::optional<RecordedMatch> match;
    std::optional<Refusal> refusal;
};

// The largest record read: a room's record is a few MB, and the backend keeps none above this.
inline constexpr std::size_t MaxRecordBytes = 64u << 20;

ReadResult ReadRecord(std::string_view text, const ReadOptions& options);

// The match in entries whose chain was checked (the fuzzer hands in any): the room, the two
// players from the joins, and each event with its decoded content.
ReadResult MatchOf(const std::vector<Ludo::Record::Entry>& entries);

}  // namespace Com::Zorvani::Pavrelo::Replay
