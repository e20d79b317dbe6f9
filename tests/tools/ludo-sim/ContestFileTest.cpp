// The contest records the simulator reads, as `ludo-backend contest create --json` prints them.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/ludo-sim/ContestFile.h"

namespace Ludo::Sim {
namespace {

// Both seats are built from the two messages unless `players` is given, which replaces the whole
// list and leaves the messages unused. The text is pasted in without JSON escaping, so arguments
// must already be fit to stand inside a JSON string.
std::string Record(const std::string& id, const std::string& message0, const std::string& message1,
                   const std::string& players = "") {
    return R"({"contestId":")" + id + R"(","roomName":"ZV-ab12cd","entryFee":10,"winningAmount":18,"lockSeconds":30,)" +
           R"("players":[)" +
           (players.empty() ? R"({"userId":"U1","name":"Guest 1","hostMessage":")" + message0 + R"("},)" +
                                  R"({"userId":"U2","name":"Guest 2","hostMessage":")" + message1 + R"("})"
                            : players) +
           "]}";
}

TEST(ContestFile, EachLineIsOneContestWithBothSeatsFromTheirHostMessages) {
    // The empty line between the records has to be skipped, neither ending the reading nor
    // counting as a bad record.
    std::istringstream in(Record("C1", "Bearer eyJa.b.c:C1", "Bearer eyJd.e.f:C1") + "\n\n" +
                          Record("C2", "Bearer eyJg.h.i:C2", "Bearer eyJj.k.l:C2") + "\n");
    std::string error;
    auto contests = ReadContests(in, error);
    ASSERT_TRUE(contests) << error;
    ASSERT_EQ(contests->size(), 2u);
    const ContestRecord& c = (*contests)[1];
    EXPECT_EQ(c.contestId, "C2");
    EXPECT_EQ(c.roomName, "ZV-ab12cd");
    EXPECT_EQ(c.entryFee, 10);
    EXPECT_EQ(c.winningAmount, 18);
    EXPECT_EQ(c.lockSeconds, 30);
    EXPECT_EQ(c.players[0].jwtToken, "Bearer eyJg.h.i") << "the token keeps its \"Bearer \"";
    EXPECT_EQ(c.players[1].jwtToken, "Bearer eyJj.k.l");
    EXPECT_EQ(c.players[1].contestId, "C2");
    EXPECT_EQ(c.players[1].userId, "U2");
    EXPECT_EQ(c.players[1].name, "Guest 2");
}

TEST(ContestFile, ABadLineIsNamedWithoutQuotingItsTokens) {
    // The marker inside the token is what the last check below looks for. The token has no colon
    // of its own, so a case decides by what it appends whether the host message can be split.
    const std::string token = "Bearer eyJsecret.part.here";
    struct Case {
        std::string line, says;
    } cases[] = {
        {"{\"contestId\": " + token, "not a contest record"},
        {R"({"contestId":"C1","players":[]})", "not a contest record"},
        {Record("C1", "", "", R"({"userId":"U1","name":"A","hostMessage":")" + token + R"(:C1"})"), "a contest has two players"},
        {Record("C1", token, token + ":C1"), "player 1's host message has no colon"},
        {Record("C1", token + ":C1", token + ":C7"), "player 2's host message is not for contest C1"},
    };
    for (const Case& c : cases) {
        std::istringstream in(Record("C0", token + ":C0", token + ":C0") + "\n" + c.line + "\n");
        std::string error;
        EXPECT_FALSE(ReadContests(in, error)) << c.says;
        EXPECT_NE(error.find("line 2: " + c.says), std::string::npos) << error;
        // Both lines carry the marker, so this catches a token quoted from either one. The first
        // case matters most: its token stands unquoted in the JSON, and a parser's own error text
        // may repeat it.
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Ludo::Sim
