#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace Ludo {

std::optional<Options> ParseCommandLine(int argc, char** argv, bool& exitNow) {
    exitNow = false;
    Options o;
    CLI::App app{"Ludo Quorra: two-player online Ludo", "ludo"};
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_flag("--fast", o.fast, "Virtual clock, as fast as possible (headless only)");
    app.add_option("--scene", o.scene, "Start scene");
    app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--snapshot", o.snapshot, "Write the last frame to this PNG file before exiting");
    app.add_option("--data-dir", o.dataDir, "Folder for the player's settings");
    app.add_option("--config", o.config, "Deployment settings (TOML)")->check(CLI::ExistingFile);
    app.add_option("--window-scale", o.windowScale, "Window size as a fraction of 1080 x 1920")
        ->check(CLI::Range(0.1f, 2.0f));
    app.add_option("--host-message", o.hostMessage, "The host app's message: token:contestId");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        exitNow = true;
        return o;
    } catch (const CLI::ParseError& e) {
        std::cerr << "ludo: " << e.what() << "\n";
        return std::nullopt;
    }
    if (o.fast && !o.headless) {
        std::cerr << "ludo: --fast needs --headless\n";
        return std::nullopt;
    }
    return o;
}

}  // namespace Ludo
