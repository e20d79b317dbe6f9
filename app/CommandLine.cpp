/*
 * Turns argv and two environment variables into one Options value. CLI11 checks each option on its
 * own while parsing; what it cannot express, such as the SECONDS DIR pair and options that exclude
 * each other, is checked afterwards. Each refusal prints one line and gives nullopt, while --help
 * gives a value with exitNow set. Conflict comes last because it needs the finished Options.
 */
#include "app/CommandLine.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>
#include <iostream>

namespace Ludo {

namespace {

bool EndsWithPng(const std::string& file) {
    // A bare ".png" has no name before the ending and is refused; the test also keeps size() - 4
    // from wrapping round on shorter names.
    if (file.size() <= 4) return false;
    std::string ext = file.substr(file.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// --seconds: a number of seconds, 0 or more. The check reads the text before it becomes a
// number, so that a word is called what it is and the range needs no upper bound.
std::string SecondsProblem(const std::string& text) {
    // strtod stops at the first character it cannot use, so end must reach the end of the text:
    // "5s" stops at the "s" and is refused. "inf" and "1e999" are read in full but are not finite.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        return "\"" + text + "\" is not a number of seconds";
    if (value < 0) return "must be 0 or more seconds (0 runs until the window closes), not " + text;
    return {};
}

// LUDO_WINDOW_POS="X,Y": whole numbers, either may be negative (a screen left or above).
bool IsWindowPosition(const std::string& text) {
    // regex_match must cover the whole text: "-1920,0" passes, "40, 40" fails on the space. Six
    // digits at most keep each number within an int.
    static const std::regex pattern(R"(-?[0-9]{1,6},-?[0-9]{1,6})");
    return std::regex_match(text, pattern);
}

// The combinations that parse but cannot run as asked.
std::optional<std::string> Conflict(const Options& o) {
    // The first conflict found is the one reported, so later tests may rely on earlier ones having
    // passed.
    if (o.fast && !o.headless) return "--fast needs --headless";
    if (o.fast && o.seconds <= 0 && o.script.empty() && o.replay.empty())
        return "--fast needs --seconds N with N above 0, --script or --replay (it would run for ever at full speed)";
    // Only a speed other than 1 can be noticed here; --fast with --speed 1 passes.
    if (o.fast && o.speed != 1) return "--speed runs on the real clock; it does not go with --fast";
    if (!o.snapshot.empty() && !EndsWithPng(o.snapshot)) return "--snapshot writes PNG: give a file name ending in .png";
    // from is an optional, so --from 0 counts as given, while an empty --as or --server-key does
    // not.
    if (o.replay.empty() && (o.from || !o.as.empty() || !o.serverKey.empty() || o.unclosed || !o.snapshotDir.empty()))
        return "--from, --as, --server-key, --unclosed and --snapshot-every go with --replay";
    if (!o.replay.empty() && (o.autoplay || !o.script.empty() || !o.hostMessage.empty() || o.hostStdin || !o.scene.empty()))
        return "--replay only shows a record: it does not go with --autoplay, --script, --scene or a host message";
    if (!o.snapshotDir.empty() && !o.headless) return "--snapshot-every needs --headless";
    return std::nullopt;
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv, bool& exitNow) {
    exitNow = false;
    Options o;
    CLI::App app{"Ludo Quorra: two-player online Ludo", "ludo"};
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_flag("--fast", o.fast, "Virtual clock, as fast as possible (headless only)");
    app.add_option("--scene", o.scene, "Start scene");
    // The validator returns the problem as text, and an empty text accepts the value.
    app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")
        ->check(CLI::Validator(SecondsProblem, "SECONDS"));
    app.add_option("--snapshot", o.snapshot, "Write the last frame to this PNG file before exiting");
    app.add_option("--data-dir", o.dataDir, "Folder for the player's settings and pending results");
    app.add_option("--config", o.config, "Deployment settings (TOML)")->check(CLI::ExistingFile);
    app.add_option("--window-scale", o.windowScale, "Window size as a fraction of 1080 x 1920")
        ->check(CLI::Range(0.1f, 2.0f));
    app.add_option("--headless-scale", o.headlessScale,
                   "Headless: draw (and snapshot) the canvas at this fraction of 1080 x 1920")
        ->check(CLI::Range(0.1f, 2.0f));
    app.add_option("--host-message", o.hostMessage,
                   "The host app's message, token:contestId (better: the LUDO_HOST_MESSAGE environment variable, "
                   "which the process list does not show)");
    app.add_flag("--host-stdin", o.hostStdin, "Read host messages from standard input, one per line");
    app.add_option("--script", o.script, "Play the steps of this file as a player would, then exit")
        ->check(CLI::ExistingFile);
    app.add_flag("--autoplay", o.autoplay, "The automatic player takes this device's turns");
    app.add_option("--speed", o.speed, "Run the game clock N times faster than real time (1 to 10)")
        ->check(CLI::Range(1, 10));
    app.add_option("--replay", o.replay,
                   "Watch a recorded match again: a room's record file, or the folder `ludo-backend contest replay` "
                   "wrote (its chain and signature are checked first)")
        ->check(CLI::ExistingPath);
    app.add_option("--from", o.from, "With --replay: open the match at this entry of the record");
    app.add_option("--as", o.as, "With --replay: watch from this player's side (its user id); default the first player");
    app.add_option("--server-key", o.serverKey, "With --replay: the room server's public key file; the record must be signed by it")
        ->check(CLI::ExistingFile);
    app.add_flag("--unclosed", o.unclosed, "With --replay: show a record that was never closed (nobody signed it)");
    // Both values arrive as plain text, so the seconds are checked by hand after the parse.
    std::vector<std::string> every;
    app.add_option("--snapshot-every", every, "With --replay, headless: write a frame every SECONDS of game time into DIR")
        ->expected(2)
        ->type_name("SECONDS DIR");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help arrives as an exception that is itself a ParseError, so this handler has to stand
        // before the general one.
        std::cout << app.help();
        exitNow = true;
        return o;
    } catch (const CLI::ParseError& e) {
        std::cerr << "ludo: " << e.what() << "\n";
        return std::nullopt;
    }
    if (!every.empty()) {
        // SecondsProblem runs first, so strtod here sees only a complete number. "0.05" is
        // accepted, "0.04" and "abc" are not.
        if (!SecondsProblem(every[0]).empty() || std::strtod(every[0].c_str(), nullptr) < 0.05) {
            std::cerr << "ludo: --snapshot-every needs a number of seconds of at least 0.05, not \"" << every[0] << "\"\n";
            return std::nullopt;
        }
        o.snapshotEvery = std::strtod(every[0].c_str(), nullptr);
        o.snapshotDir = every[1];
    }
    if (const char* env = std::getenv("LUDO_HOST_MESSAGE")) {
        // A message given on the command line wins over the variable. With --replay the variable
        // is ignored rather than refused, so it cannot set off the host message conflict below.
        if (o.hostMessage.empty() && o.replay.empty()) o.hostMessage = env;  // a replay signs nobody in
        // It holds a bearer token: taken once, it is not handed down to the programs the
        // game starts (the browser opener).
        ::unsetenv("LUDO_HOST_MESSAGE");
    }
    // Only the form is checked; the value is not kept in Options.
    if (const char* pos = std::getenv("LUDO_WINDOW_POS"); pos && !IsWindowPosition(pos)) {
        std::cerr << "ludo: LUDO_WINDOW_POS must be X,Y in whole numbers (e.g. 40,40), not \"" << pos << "\"\n";
        return std::nullopt;
    }
    // Has to follow the steps above, which fill snapshotDir and hostMessage, both of which it
    // tests.
    if (auto why = Conflict(o)) {
        std::cerr << "ludo: " << *why << "\n";
        return std::nullopt;
    }
    return o;
}

}  // namespace Ludo
