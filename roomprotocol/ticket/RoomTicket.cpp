/*
 * Writes and checks room tickets, dot-separated text whose last part signs the rest. Check lets
 * Read parse the fields, verifies the signature over the text as received, and only then compares
 * room and expiry. No state is kept: the caller supplies the key and the time.
 */
#include "roomprotocol/ticket/RoomTicket.h"

#include "roomprotocol/record/RecordFormat.h"

#include <charconv>
#include <vector>

namespace Ludo::Ticket {

namespace {

constexpr std::string_view Version = "t1";
constexpr std::string_view Purpose = "ludo-room-ticket\n";  // what the key signs is a ticket, nothing else

std::string Signed(std::string_view body) { return std::string(Purpose) + std::string(body); }

// Empty parts are kept, so "a..b" gives three and empty text gives one; Read relies on the exact
// count.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

std::string Issue(const RoomTicket& ticket, const Record::Ed25519Key& key) {
    // Hex keeps dots in a name from adding parts: room "a.b" becomes "612e62".
    std::string body = std::string(Version) + "." + Record::Hex(ticket.room) + "." + Record::Hex(ticket.userId) +
                       "." + std::to_string(ticket.expiresAt);
    return body + "." + key.Sign(Signed(body));
}

std::optional<RoomTicket> Read(std::string_view ticket) {
    if (ticket.size() > MaxTicketBytes) return std::nullopt;
    auto parts = Split(ticket);
    if (parts.size() != 5 || parts[0] != Version) return std::nullopt;
    auto room = Record::Unhex(parts[1]);
    auto user = Record::Unhex(parts[2]);
    std::int64_t expiry = 0;
    auto [end, error] = std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), expiry);
    // from_chars stops quietly at the first non-digit, so "12x" parses as 12; comparing end
    // refuses it.
    if (!room || !user || user->empty() || error != std::errc{} || end != parts[3].data() + parts[3].size())
        return std::nullopt;
    return RoomTicket{std::move(*room), std::move(*user), expiry};
}

Admission Check(std::string_view ticket, std::string_view publicKeyHex, std::string_view room, std::int64_t nowSeconds) {
    if (ticket.empty()) return {std::nullopt, "a ticket from the backend is needed for this room"};
    auto read = Read(ticket);
    if (!read) return {std::nullopt, "the ticket cannot be read"};
    // Read has already found five parts, so this dot exists and stands just before the signature.
    auto signatureAt = ticket.rfind('.');
    if (!Record::VerifyBytes(publicKeyHex, Signed(ticket.substr(0, signatureAt)), ticket.substr(signatureAt + 1)))
        return {std::nullopt, "the ticket is not signed by the backend"};
    if (read->room != room) return {std::nullopt, "the ticket is for another room"};
    // The expiry second itself is too late: a ticket expiring at 100 admits at 99, not at 100.
    if (read->expiresAt <= nowSeconds) return {std::nullopt, "the ticket has expired"};
    return {std::move(read->userId), {}};
}

}  // namespace Ludo::Ticket
