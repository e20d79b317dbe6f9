// The command line as a user types it: what runs, what is refused (exit code 2), and the
// host message from the environment, out of the process list.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "app/CommandLine.h"

using Ludo::Options;

namespace {

// Builds an argv as the system would: the program name first, then the given words. The pointers
// in argv point into the strings of args, so the name is inserted before the first pointer is
// taken; a later insertion would move the strings. A refusal comes back as an empty optional, and
// exitNow is not passed on to the tests.
std::optional<Options> ParseArgs(std::vector<std::string> args) {
    args.insert(args.begin(), "ludo");
    std::vector<char*> argv;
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
    // Limits are tried from both sides: speed 10 passes, 0 and 11 do not. The replay path "."
    // names the current folder, which exists wherever the test is run, so those rows turn on their
    // other flags alone.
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
             // A watched record ends by itself; its own flags go with it alone.
             Case{{"--headless", "--fast", "--replay", "."}, true},
             Case{{"--replay", ".", "--from", "120", "--as", "u1", "--speed", "4", "--unclosed"}, true},
             Case{{"--replay", "no-such-record"}, false},
             Case{{"--from", "120"}, false},
             Case{{"--headless", "--replay", ".", "--snapshot-every", "0.5", "frames"}, true},
             Case{{"--replay", ".", "--snapshot-every", "0.5", "frames"}, false},  // frames are drawn headless
             Case{{"--headless", "--replay", ".", "--snapshot-every", "0", "frames"}, false},
             Case{{"--headless", "--replay", ".", "--snapshot-every", "1"}, false},
             Case{{"--headless", "--snapshot-every", "1", "frames"}, false},
             Case{{"--replay", ".", "--autoplay"}, false},
             Case{{"--replay", ".", "--scene", "HomeScene"}, false},
         }) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        EXPECT_EQ(ParseArgs(c.args).has_value(), c.ok) << line;
    }
}

TEST(CommandLine, TheHostMessageComesFromTheEnvironmentUnlessTheFlagGivesOne) {
    ::setenv("LUDO_HOST_MESSAGE", "Bearer env-token:C7", 1);
    // No arguments are given, so the message can only have come from the environment. Parsing also
    // removes the variable, which is why it is set again before the next parse.
    EXPECT_EQ(ParseArgs({})->hostMessage, "Bearer env-token:C7");
    EXPECT_EQ(std::getenv("LUDO_HOST_MESSAGE"), nullptr) << "the token is not passed on to child processes";
    ::setenv("LUDO_HOST_MESSAGE", "Bearer env-token:C7", 1);
    EXPECT_EQ(ParseArgs({"--host-message", "Bearer flag:C8"})->hostMessage, "Bearer flag:C8");
    // The variable was set before the parse with the flag; an empty message now shows that it was
    // removed there too, although the flag's text was used.
    EXPECT_EQ(ParseArgs({})->hostMessage, "");
    // A watched record signs nobody in: the message is dropped, and still not passed on.
    ::setenv("LUDO_HOST_MESSAGE", "Bearer env-token:C7", 1);
    auto watching = ParseArgs({"--replay", "."});
    ASSERT_TRUE(watching);
    EXPECT_EQ(watching->hostMessage, "");
    EXPECT_EQ(std::getenv("LUDO_HOST_MESSAGE"), nullptr);
}

TEST(CommandLine, SaysWhatIsWrongWithSecondsAndTheWindowPosition) {
    struct Case {
        std::vector<std::string> args;
        const char* windowPos;  // LUDO_WINDOW_POS, or none
        const char* message;    // in the one line on standard error; empty: accepted
    };
    // Zero seconds passes here but is refused together with --fast in the table above. A negative
    // X is a valid window position.
    for (const Case& c : {
             Case{{"--seconds", "2.5"}, nullptr, ""},
             Case{{"--seconds", "0"}, nullptr, ""},
             Case{{"--seconds", "abc"}, nullptr, "ludo: --seconds: \"abc\" is not a number of seconds"},
             Case{{"--seconds", "3x"}, nullptr, "is not a number of seconds"},
             Case{{"--seconds", "-3"}, nullptr, "must be 0 or more seconds (0 runs until the window closes), not -3"},
             Case{{}, "40,40", ""},
             Case{{}, "-1200,0", ""},
             Case{{}, "40", "ludo: LUDO_WINDOW_POS must be X,Y in whole numbers (e.g. 40,40), not \"40\""},
             Case{{}, "left,top", "LUDO_WINDOW_POS must be X,Y"},
             Case{{}, "40,40,40", "LUDO_WINDOW_POS must be X,Y"},
         }) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line + (c.windowPos ? std::string("LUDO_WINDOW_POS=") + c.windowPos : ""));
        // Every row sets or clears the variable, so a value from the shell that started the tests
        // cannot reach the rows without one.
        if (c.windowPos) ::setenv("LUDO_WINDOW_POS", c.windowPos, 1);
        else ::unsetenv("LUDO_WINDOW_POS");
        // gtest allows one capture of standard error at a time, and GetCapturedStderr ends it, so
        // nothing between the two may leave the loop body.
        testing::internal::CaptureStderr();
        const bool ok = ParseArgs(c.args).has_value();
        const std::string said = testing::internal::GetCapturedStderr();
        ::unsetenv("LUDO_WINDOW_POS");
        EXPECT_EQ(ok, *c.message == '\0');
        // An empty message is found at position 0 of any text, so for accepted rows this check
        // passes by itself and only the length limit below looks at the output.
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_LT(said.size(), 200u) << "one short line: " << said;
    }
}
