// The command line as a user types it: what runs, what is refused (exit code 2), and the
// host message from the environment, out of the process list.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "app/CommandLine.h"

using Ludo::Options;

namespace {

// Stands in for main: it puts a program name in slot 0 and hands the parser a count and an array
// of char pointers. The exitNow answer is dropped, so a case sees only whether options came back.
std::optional<Options> ParseArgs(std::vector<std::string> args) {
    args.insert(args.begin(), "ludo");
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so the program name has to go in before this
    // loop; a later insert could move the strings and leave the pointers dangling.
    for (auto& a : args) argv.push_back(a.data());
    bool exitNow = false;
    return Ludo::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitNow);
}

}  // namespace

TEST(CommandLine, RefusesRunsThatCannotWorkAsAsked) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // The speed rows sit on the edges of the range: 10 passes, while 0 and 11 are refused.
    for (const Case& c : {
             Case{{"--headless", "--fast", "--seconds", "2"}, true},
             Case{{"--headless", "--fast", "--seconds", "0"}, false},  // would spin for ever
             Case{{"--headless", "--fast"}, false},
             Case{{"--fast", "--seconds", "2"}, false},  // the virtual clock is for headless runs
             Case{{"--headless", "--snapshot", "board.png"}, true},
             Case{{"--headless", "--snapshot", "board.PNG"}, true},
             Case{{"--headless", "--snapshot", "board.jpg"}, false},
             Case{{"--headless", "--snapshot", ".png"}, false},
             Case{{"--speed", "10"}, true},
             Case{{"--speed", "0"}, false},
             Case{{"--speed", "11"}, false},
             Case{{"--headless", "--fast", "--seconds", "2", "--speed", "4"}, false},
         }) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        EXPECT_EQ(ParseArgs(c.args).has_value(), c.ok) << line;
    }
}

TEST(CommandLine, TheHostMessageComesFromTheEnvironmentUnlessTheFlagGivesOne) {
    ::setenv("LUDO_HOST_MESSAGE", "Bearer env-token:C7", 1);
    EXPECT_EQ(ParseArgs({})->hostMessage, "Bearer env-token:C7");
    EXPECT_EQ(std::getenv("LUDO_HOST_MESSAGE"), nullptr) << "the token is not passed on to child processes";
    ::setenv("LUDO_HOST_MESSAGE", "Bearer env-token:C7", 1);
    EXPECT_EQ(ParseArgs({"--host-message", "Bearer flag:C8"})->hostMessage, "Bearer flag:C8");
    // Empty because the run with the flag also took the variable out of the environment, although
    // it did not use its value.
    EXPECT_EQ(ParseArgs({})->hostMessage, "");
}
