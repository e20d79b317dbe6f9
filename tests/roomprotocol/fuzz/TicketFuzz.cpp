// A room ticket as a room server gets it: text from any client. Checking it must never crash,
// and a ticket it admits names the room asked for, a user and a time not yet past.
#include "roomprotocol/ticket/RoomTicket.h"

#include <cstdint>
#include <cstdlib>

namespace {
// The public half of a key made for this target's seeds only (its `valid` seed is signed by it).
constexpr const char* SeedKey = "8096042b7ed753a4f9ae4608f0d6562d53ae73edb3c8649335ed8ff25e83d029";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Ludo::Ticket;
    const std::string_view ticket(reinterpret_cast<const char*>(data), size);
    const auto admitted = Check(ticket, SeedKey, "ZV-fuzz", 1000);
    if (admitted.userId) {
        const auto read = Read(ticket);
        if (!read || read->room != "ZV-fuzz" || read->userId != *admitted.userId || read->expiresAt <= 1000)
            std::abort();
    } else if (admitted.refusal.empty()) {
        std::abort();
    }
    return 0;
}
