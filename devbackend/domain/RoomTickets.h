#pragma once
// Room tickets for the players of a contest (roomprotocol/ticket/RoomTicket.h): signed with the
// backend's own Ed25519 key, which nothing else holds.
#include "core/Settings.h"
#include "roomprotocol/record/Ed25519Key.h"

#include <cstdint>
#include <memory>
#include <string>

namespace DevBackend::RoomTickets {

// The key from its file (made there when missing); null when the settings name no file (a
// PostgreSQL deployment without ticket_key_file): no tickets are issued then.
std::unique_ptr<Ludo::Record::Ed25519Key> LoadKey(const Settings& settings);

// The ticket that admits `userId` to `room` for the settings' ticket lifetime from `nowMs`.
std::string Issue(const Ludo::Record::Ed25519Key& key, const std::string& room, const std::string& userId,
                  int64_t nowMs, int64_t ttlSeconds);

}  // namespace DevBackend::RoomTickets
