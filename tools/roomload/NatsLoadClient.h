#pragma once
// The same workload on nats-server: one subject per match, no echo. Speaks
// the NATS text protocol directly so that both targets get the same kind of
// client (one connection, one read loop, batched writes).
#include "Fleet.h"

namespace RoomLoad {

std::unique_ptr<LoadClient> MakeNatsClient(ThreadState& thread, int match, int side, const RunOptions& options);

}  // namespace RoomLoad
