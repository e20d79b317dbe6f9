#pragma once
// Replies of the backend's own matchmaking: a seat in a quick match's queue or a friends
// room, and the contest it became once paired (docs/backend.md, "Matchmaking").
#include <optional>
#include <string>

#include "wirerecords/RecordReader.h"

struct MatchSeat {
    std::optional<std::string> seatId;
    std::optional<std::string> state;      // waiting, paired, left, expired
    int stake = 0;                         // held for the seat while it waits, the contest's once paired
    std::optional<std::string> code;       // a friends room's code (its creator's seat)
    std::optional<std::string> contestId;  // once paired: the contest to verify and play
    int secondsLeft = 0;                   // of the wait
    int numOfCoins = 0;                    // the player's balance after this step
};
LUDO_RECORD(MatchSeat, seatId, state, stake, code, contestId, secondsLeft, numOfCoins)

struct MatchSeatModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<MatchSeat> data;
};
LUDO_RECORD(MatchSeatModel, status, response_code, message, data)
