#pragma once
// Who may enter a contest room: the holders of a ticket the backend signed for that room. The
// core asks a gate for every join of a room it guards; without a gate every room is open to
// whoever names it, as the room's options say.
#include <optional>
#include <string>
#include <string_view>

namespace Ludo::Room {

class TicketGate {
public:
    virtual ~TicketGate() = default;
    // Whether the room admits only ticket holders.
    virtual bool Guards(const std::string& room) const = 0;
    // The user id that `ticket` admits to `room` under, or nothing with the reason in `why`.
    virtual std::optional<std::string> Admit(std::string_view ticket, const std::string& room,
                                             std::string& why) const = 0;
};

}  // namespace Ludo::Room
