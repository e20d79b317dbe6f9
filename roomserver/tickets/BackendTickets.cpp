#include "tickets/BackendTickets.h"

#include "roomprotocol/ticket/RoomTicket.h"

#include <chrono>

namespace Ludo::Room {

std::optional<std::string> BackendTickets::Admit(std::string_view ticket, const std::string& room,
                                                 std::string& why) const {
    // Expiry is wall-clock time: the backend and the room server read the same clock.
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    auto admission = Ticket::Check(ticket, publicKeyHex_, room, now);
    if (!admission.userId) why = std::move(admission.refusal);
    return admission.userId;
}

}  // namespace Ludo::Room
