#pragma once
// Room tickets: the backend's signed word that a user may enter a contest's room until a given
// time. The backend issues one with each verification of a contest player; the device presents
// it when it joins; a room server given the backend's public key admits to contest rooms only
// the holders of a valid ticket for that room, under the ticket's user id.
//
// Text form: "t1." hex(room) "." hex(user id) "." expiry "." signature, where expiry is whole
// seconds since the epoch and the signature is the Ed25519 signature, in hex, of
// "ludo-room-ticket\n" followed by everything before its own dot.
#include "roomprotocol/record/Ed25519Key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ludo::Ticket {

struct RoomTicket {
    std::string room;
    std::string userId;
    std::int64_t expiresAt = 0;  // seconds since the epoch
};

// Longest ticket text a room server reads.
constexpr std::size_t MaxTicketBytes = 512;

std::string Issue(const RoomTicket& ticket, const Record::Ed25519Key& key);

// The user id `ticket` admits to `room` at `nowSeconds`, or nothing with the reason.
struct Admission {
    std::optional<std::string> userId;
    std::string refusal;  // for people: why the ticket does not admit
};
Admission Check(std::string_view ticket, std::string_view publicKeyHex, std::string_view room, std::int64_t nowSeconds);

// The ticket's fields, signature unchecked; nothing when it is not a ticket's text.
std::optional<RoomTicket> Read(std::string_view ticket);

}  // namespace Ludo::Ticket
