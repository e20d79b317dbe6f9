#pragma once
// What a recorded event says, for people: "rolled 5", "moved token 2 by 5", "handed the turn
// over". Lobby codes read as the lobby's until the match begins.
#include <cstdint>
#include <string>

#include "roomprotocol/RoomValue.h"

namespace Com::Zorvani::Pavrelo::Replay {

std::string DescribeEvent(std::uint8_t code, std::int32_t sender, const Ludo::Room::RoomValue& content, bool inMatch);

// A text from a record or a file beside it, made fit to show: well-formed UTF-8 without
// control characters, at most `maxChars` characters (cut with "...").
std::string Shown(const std::string& text, std::size_t maxChars);

// "08:26:12.345" (UTC) and "2027-01-04 08:24:42 UTC" of a server time in milliseconds.
std::string ClockTime(std::int64_t ms);
std::string DateTime(std::int64_t ms);

}  // namespace Com::Zorvani::Pavrelo::Replay
