#include "tools/ludo-sim/Seating.h"

#include "engine/GameConstants.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

void SeatDevice(const ContestRecord& contest, int device) {
    const ContestSeat& me = contest.players[device];
    const ContestSeat& opponent = contest.players[1 - device];
    GameConstants::Current().gameClientType = GameClientType::Zorvani;
    GameConstants::Current().jwtToken = me.jwtToken;
    GameConstants::Current().contestId = me.contestId;
    GameConstants::Current().playerID = me.userId;
    GameConstants::Current().playerName = me.name;
    GameConstants::Current().OpponentID = opponent.userId;
    GameConstants::Current().OpponentPlayerName = opponent.name;
    GameConstants::Current().roomName = contest.roomName;
    GameConstants::Current().betAmount = contest.entryFee;
    GameConstants::Current().winningAmt = contest.winningAmount;
    GameConstants::Current().timerZV = contest.lockSeconds;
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
