// ludo-sim --trace: the play as each device saw it, checked from outside against the rules
// and against the other device's view of the same play.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs the simulator as a process of its own and parses the file it leaves, one JSON value per
// line. A failed run is reported but does not stop here: without a file the list comes back empty,
// and the caller's size check ends the test.
std::vector<json> Trace(const std::string& flags) {
    const std::string file = "/tmp/ludo-sim-trace-" + std::to_string(::getpid()) + ".jsonl";
    const std::string command = std::string(LUDO_SIM_EXE) + " " + flags + " --trace " + file + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) lines.push_back(json::parse(text));
    std::remove(file.c_str());
    return lines;
}

// A token's name on the other device: "BM1" there is "GM1" here.
std::string Mirrored(const json& name) {
    // An entry that names no token gives "" whether mirrored or not, so both devices' texts still
    // match.
    if (!name.is_string()) return "";
    std::string n = name.get<std::string>();
    n[0] = n[0] == 'B' ? 'G' : 'B';
    return n;
}

// What the other device must have seen of an entry: the same play, named its way.
std::string Seen(const json& e, bool mirror) {
    // Only the names are mirrored; turn, dice and steps must be equal as they stand. Device 0's
    // own "BM1" going -1>0 is "GM1" going -1>0 in device 1's trace, and mirroring that entry gives
    // the same text.
    auto name = [&](const char* key) { return mirror ? Mirrored(e[key]) : (e[key].is_string() ? e[key].get<std::string>() : ""); };
    return e["event"].get<std::string>() + " turn " + e["turn"].dump() + " dice " + e["dice"].dump() + " " + name("token") +
           " " + e["from"].dump() + ">" + e["to"].dump() + " x" + name("captured") +
           // Lives are announced only as they are lost.
           (e["event"] == "life_lost" ? " lives " + e["lives"].dump() : "");
}

TEST(LudoSimTrace, EachDeviceSawThePlayTheOtherMadeAndTheMovesKeepTheRules) {
    struct Case {
        const char* flags;
        bool idle;
    } cases[] = {{"--matches 1 --seed 7", false}, {"--matches 1 --seed 11 --idle", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<json> lines = Trace(c.flags);
        // Without this an empty trace would pass the comparisons below, as empty lists are equal.
        ASSERT_GT(lines.size(), 10u);
        // Keyed by the device that wrote the entry: what it did itself, and what it saw the other
        // do.
        std::map<int, std::vector<std::string>> own, seenOfOther;
        std::map<int, std::vector<int>> lives;
        std::map<int, std::vector<std::string>> decisions;
        std::map<int, int> turn;
        for (const json& e : lines) {
            for (const char* key : {"match", "device", "turn", "event", "player", "lives"})
                ASSERT_TRUE(e.contains(key)) << key << " in " << e.dump();
            const int d = e["device"];
            const bool self = e["player"] == "self";
            const std::string event = e["event"];
            // Several entries may share a turn, so equal numbers pass. The map starts each device
            // at 0.
            EXPECT_GE(e["turn"].get<int>(), turn[d]) << "turns only go forward: " << e.dump();
            turn[d] = e["turn"];
            if (event == "decision") {
                decisions[d].push_back(e["result"].get<std::string>() + " " + e["reason"].get<std::string>());
                // A decision is each device's own result, so it is kept out of the comparison of
                // the two views.
                continue;
            }
            if (event == "move") {
                const int from = e["from"], to = e["to"], dice = e["dice"];
                // Leaving the yard goes from -1 to 0 on a six, a difference of 1, so it needs its
                // own rule. Elsewhere the steps match the dice: from 12 with a 4 leads to 16.
                if (from == -1) EXPECT_TRUE(to == 0 && dice == 6) << "a token leaves its yard on a six: " << e.dump();
                else EXPECT_EQ(to - from, dice) << e.dump();
                EXPECT_LE(to, 56) << e.dump();
            }
            // Recorded before the skip below, so the final -1 is in this list although it is left
            // out of the comparison.
            if (event == "life_lost" && self) lives[d].push_back(e["lives"]);
            // The sixth lost life is not announced to the other device.
            if (event == "life_lost" && e["lives"].get<int>() < 0) continue;
            (self ? own[d] : seenOfOther[d]).push_back(Seen(e, !self));
        }
        // Whole lists are compared, so a missing, repeated or reordered event fails as well as a
        // differing one.
        EXPECT_EQ(own[0], seenOfOther[1]) << "device 1 saw device 0's play as it was made";
        EXPECT_EQ(own[1], seenOfOther[0]) << "device 0 saw device 1's play as it was made";
        // Exactly one decision per device, asserted because the first element is read below.
        ASSERT_EQ(decisions[0].size(), 1u);
        ASSERT_EQ(decisions[1].size(), 1u);
        if (c.idle) {
            EXPECT_EQ(lives[1], (std::vector<int>{4, 3, 2, 1, 0, -1})) << "one life per timed-out turn, then the loss";
            EXPECT_EQ(decisions[1][0], "loss 5");
            EXPECT_EQ(decisions[0][0], "win 5");
        } else {
            // Three letters are enough to tell "win" from "los", and the reason after the word is
            // left out.
            EXPECT_NE(decisions[0][0].substr(0, 3), decisions[1][0].substr(0, 3)) << "one win, one loss";
        }
    }
}

}  // namespace
