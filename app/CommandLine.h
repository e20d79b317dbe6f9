#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Ludo {

// What the `ludo` command line asks for.
struct Options {
    bool headless = false;
    bool fast = false;
    std::string scene;          // empty: the default start scene
    double seconds = 0;         // 0: run until closed
    std::string snapshot;       // PNG written from the last frame
    std::string dataDir;
    std::string config;         // deployment settings (TOML)
    float windowScale = 0.4f;
    float headlessScale = 1;    // headless: the canvas drawn at this fraction of 1080 x 1920
    std::string hostMessage;    // the host app's "token:contestId" (or LUDO_HOST_MESSAGE)
    bool hostStdin = false;     // one host message per line of standard input
    std::string script;         // steps played as a person would
    bool autoplay = false;      // the automatic player takes this device's turns
    int speed = 1;              // the game clock runs this many times faster than real time
    // A recorded match watched again (`--replay`): the record file, or the folder
    // `ludo-backend contest replay` wrote; it opens at entry `from`, from the side of the
    // player `as` (a user id; empty: the room's first player).
    std::string replay;
    std::optional<std::uint64_t> from;
    std::string as;
    std::string serverKey;      // the room server's public key file (hex): the record must be signed by it
    bool unclosed = false;      // watch a record that was never closed (nothing signs it)
    double snapshotEvery = 0;   // with snapshotDir: a frame every this many seconds of game time
    std::string snapshotDir;
};

// Parses argv; on a bad command line prints one line to stderr and returns nullopt
// (exit code 2). --help prints usage and sets `exitNow`. The host message may come from
// the environment (LUDO_HOST_MESSAGE) instead of the command line, where the process list
// would show it; the variable is removed once read.
std::optional<Options> ParseCommandLine(int argc, char** argv, bool& exitNow);

}  // namespace Ludo
