#pragma once
// The contests the simulator plays against the real backend: the JSON lines that
// `ludo-backend contest create --json` prints, one contest per line.
#include <array>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace Ludo::Sim {

struct ContestSeat {
    std::string userId, name;
    // From the player's host message, split as the host bridge splits it.
    std::string jwtToken, contestId;
    // The backend's room ticket for the contest's room, when it printed one.
    std::string ticket;
};

struct ContestRecord {
    std::string contestId, roomName;
    int entryFee = 0, winningAmount = 0, lockSeconds = 0;
    std::array<ContestSeat, 2> players;
};

// Every contest of the stream, in order; nothing and an error naming the line when a line
// is not such a record. Errors never quote a line: host messages carry bearer tokens.
std::optional<std::vector<ContestRecord>> ReadContests(std::istream& in, std::string& error);
std::optional<std::vector<ContestRecord>> ReadContestFile(const std::string& path, std::string& error);

}  // namespace Ludo::Sim
