// `ludo`: one device of the game, in a window or headless.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/CommandLine.h"
#include "app/Shell.h"

int main(int argc, char** argv) {
    bool exitNow = false;
    auto options = Ludo::ParseCommandLine(argc, argv, exitNow);
    if (!options) return 2;
    if (exitNow) return 0;
    // Standard output carries only what the game says to its host and what a script prints.
    spdlog::set_default_logger(spdlog::stderr_color_mt("ludo"));
    return Ludo::RunShell(*options);
}
