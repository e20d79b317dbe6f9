#pragma once
#include "app/CommandLine.h"

namespace Ludo {

// Runs the game on this thread as one device: sets up the player's data folder, the
// start scene and the renderer, then the main loop until the window closes, the game
// quits or the requested seconds of game time have passed. Returns the exit code.
int RunShell(const Options& options);

}  // namespace Ludo
