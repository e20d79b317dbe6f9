#pragma once

namespace Ludo {

// SIGINT and SIGTERM ask the main loop to end after its frame instead of killing the
// process, so the snapshot and the player's settings are still written.
void CatchStopSignals();
bool StopRequested();
// The signal that asked, or 0.
int StopSignal();

}  // namespace Ludo
