#pragma once
// Seats a simulated device in its contest before its match scene loads, as the host
// message and the verification of the contest would: the player's token and the contest id,
// the hosted client type, the contest's room, stake, winning amount and lock time, and
// both names.
#include "tools/ludo-sim/ContestFile.h"

namespace Ludo::Sim {

// On the device's own thread. Device 0 is the contest's first player.
void SeatDevice(const ContestRecord& contest, int device);

// The contest of match `number` against the fake in the process (no tokens needed).
ContestRecord FakeContestRecord(int number);

}  // namespace Ludo::Sim
