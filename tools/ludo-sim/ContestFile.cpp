/*
 * Turns lines of JSON into contest records, all or nothing: the first bad line discards everything
 * read before it. ReadContestFile opens the path and passes the stream to ReadContests, which
 * parses each line that isn't blank and has Record check it. Record fails in two ways, by an
 * exception for a bad field or by an empty result with a reason, and ReadContests turns both into
 * one error with the line number.
 */
#include "tools/ludo-sim/ContestFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/HostMessage.h"

namespace Ludo::Sim {

namespace {

// One record; throws nlohmann's errors for a missing or mistyped field.
std::optional<ContestRecord> Record(const nlohmann::json& j, std::string& problem) {
    ContestRecord c;
    c.contestId = j.at("contestId").get<std::string>();
    c.roomName = j.at("roomName").get<std::string>();
    c.entryFee = j.at("entryFee").get<int>();
    c.winningAmount = j.at("winningAmount").get<int>();
    c.lockSeconds = j.at("lockSeconds").get<int>();
    const auto& players = j.at("players");
    // The loop below and the record's array both have exactly two seats, so any other count is
    // refused before indexing.
    if (!players.is_array() || players.size() != 2) {
        problem = "a contest has two players";
        return std::nullopt;
    }
    for (int i = 0; i < 2; ++i) {
        ContestSeat& seat = c.players[i];
        seat.userId = players[i].at("userId").get<std::string>();
        seat.name = players[i].at("name").get<std::string>();
        // The ticket is the one optional field: without it the seat holds an empty string, though
        // a ticket of the wrong type still throws.
        seat.ticket = players[i].value("ticket", std::string());
        auto message = Com::Zorvani::Pavrelo::HostMessage::Parse(players[i].at("hostMessage").get<std::string>());
        if (!message) {
            problem = "player " + std::to_string(i + 1) + "'s host message has no colon";
            return std::nullopt;
        }
        // A message for another contest would report this match's result there.
        if (message->contestId != c.contestId || message->jwtToken.empty()) {
            problem = "player " + std::to_string(i + 1) + "'s host message is not for contest " + c.contestId;
            return std::nullopt;
        }
        seat.jwtToken = message->jwtToken;
        seat.contestId = message->contestId;
    }
    // Two host messages with an empty contest id would match an empty id here and pass the check
    // above, so this case needs its own test.
    if (c.contestId.empty()) {
        problem = "the contest id is empty";
        return std::nullopt;
    }
    return c;
}

}  // namespace

std::optional<std::vector<ContestRecord>> ReadContests(std::istream& in, std::string& error) {
    std::vector<ContestRecord> contests;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Set afresh for each line. This text stays when parsing throws; Record replaces it just
        // before it returns nothing.
        std::string problem = "not a contest record";
        try {
            auto record = Record(nlohmann::json::parse(line), problem);
            if (record) {
                contests.push_back(std::move(*record));
                continue;
            }
        } catch (const nlohmann::json::exception&) {
            // The message of a parse error can quote the line: it is not passed on.
        }
        // Reached both after a caught exception and after a refused record; a good line has
        // already continued.
        error = "line " + std::to_string(number) + ": " + problem;
        return std::nullopt;
    }
    // A stream with no records gives an empty list, which is not an error.
    return contests;
}

std::optional<std::vector<ContestRecord>> ReadContestFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto contests = ReadContests(in, error);
    if (!contests) error = path + ", " + error;
    return contests;
}

}  // namespace Ludo::Sim
