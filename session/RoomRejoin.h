#pragma once
// The seat this device holds in its contest's match room, kept in the secret store with the
// contest and the room's name while the match is played, so that an app that stopped in the
// middle of the match (a crash, a kill) takes its seat back when it starts again, within the
// room's player time-to-live. The rejoin token is a secret: it never reaches a log.
#include <optional>
#include <string>

#include "net/room/RoomService.h"

namespace Com::Zorvani::Pavrelo::RoomRejoin {

inline constexpr const char* Key = "RoomRejoin";

// Kept for the contest (false, logged by the store, when it could not be).
bool Keep(const std::string& contest, const Ludo::Net::RoomSeat& seat);
// The seat kept for this contest's room, if one is.
std::optional<Ludo::Net::RoomSeat> Find(const std::string& contest, const std::string& room);
// The match was left for good, or the seat can no longer be taken back.
void Forget();

}  // namespace Com::Zorvani::Pavrelo::RoomRejoin
