#pragma once
// The room server's ticket gate: the rooms whose names start with a prefix ("" for every room)
// admit only the holders of a ticket signed by the backend's key, under the ticket's user id.
#include "core/TicketGate.h"

#include <string>

namespace Ludo::Room {

class BackendTickets final : public TicketGate {
public:
    // `publicKeyHex`: the backend's ticket key, raw 32 bytes in hex.
    BackendTickets(std::string publicKeyHex, std::string roomPrefix)
        : publicKeyHex_(std::move(publicKeyHex)), roomPrefix_(std::move(roomPrefix)) {}

    bool Guards(const std::string& room) const override { return room.starts_with(roomPrefix_); }
    std::optional<std::string> Admit(std::string_view ticket, const std::string& room, std::string& why) const override;

private:
    std::string publicKeyHex_;
    std::string roomPrefix_;
};

}  // namespace Ludo::Room
