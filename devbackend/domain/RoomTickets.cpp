/*
 * Reads or creates the signing key at the path the settings give, and signs tickets with it.
 */
#include "domain/RoomTickets.h"

#include "roomprotocol/ticket/RoomTicket.h"

#include <filesystem>

namespace DevBackend::RoomTickets {

std::unique_ptr<Ludo::Record::Ed25519Key> LoadKey(const Settings& settings) {
  const std::filesystem::path file = settings.TicketKeyPath();
  if (file.empty()) return nullptr;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  return Ludo::Record::Ed25519Key::LoadOrCreate(file.string());
}

std::string Issue(const Ludo::Record::Ed25519Key& key, const std::string& room, const std::string& userId,
                  int64_t nowMs, int64_t ttlSeconds) {
  // The clock is in milliseconds and the lifetime in seconds: 1,700,000,000,999 with 60 gives
  // 1,700,000,060, the part second dropped.
  return Ludo::Ticket::Issue({room, userId, nowMs / 1000 + ttlSeconds}, key);
}

}  // namespace DevBackend::RoomTickets
