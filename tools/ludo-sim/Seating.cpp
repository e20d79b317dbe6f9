/*
 * Fills a device's GameConstants from a contest record, and makes up such a record for runs
 * against the fake.
 */
#include "tools/ludo-sim/Seating.h"

#include "engine/GameConstants.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

void SeatDevice(const ContestRecord& contest, int device) {
    const ContestSeat& me = contest.players[device];
    // Yields the other seat only for device 0 or 1.
    const ContestSeat& opponent = contest.players[1 - device];
    GameConstants::gameClientType = GameClientType::Zorvani;
    GameConstants::jwtToken = me.jwtToken;
    GameConstants::contestId = me.contestId;
    // Own and opponent's fields swap between the two devices, while room, stake and winnings are
    // the same on both.
    GameConstants::playerID = me.userId;
    GameConstants::playerName = me.name;
    GameConstants::OpponentID = opponent.userId;
    GameConstants::OpponentPlayerName = opponent.name;
    GameConstants::roomName = contest.roomName;
    GameConstants::betAmount = contest.entryFee;
    GameConstants::winningAmt = contest.winningAmount;
    GameConstants::timerZV = contest.lockSeconds;
}

ContestRecord FakeContestRecord(int number) {
    // Numbers are shifted by one: match 0 gets "contest-1" and "sim-room-1", and both players
    // carry that contest id.
    ContestRecord c;
    c.contestId = "contest-" + std::to_string(number + 1);
    c.roomName = "sim-room-" + std::to_string(number + 1);
    c.entryFee = 50;
    c.winningAmount = 90;
    for (int d = 0; d < 2; ++d)
        c.players[d] = {"sim-player-" + std::to_string(d + 1), "Player " + std::to_string(d + 1), "", c.contestId};
    return c;
}

}  // namespace Ludo::Sim
