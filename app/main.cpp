// `ludo`: one device of the game, in a window or headless.
#include "app/CommandLine.h"
#include "app/Shell.h"

int main(int argc, char** argv) {
    bool exitNow = false;
    auto options = Ludo::ParseCommandLine(argc, argv, exitNow);
    if (!options) return 2;
    if (exitNow) return 0;
    return Ludo::RunShell(*options);
}
