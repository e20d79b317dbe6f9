#pragma once
// A lean room protocol client for load: the real codec, no game-side state.
#include "Fleet.h"

namespace RoomLoad {

std::unique_ptr<LoadClient> MakeWsClient(ThreadState& thread, int match, int side, const RunOptions& options,
                                         const std::string& roomPrefix);

}  // namespace RoomLoad
