// A cheater against an honest `ludo --autoplay` device, through the real room server and
// backend: the room cannot be taken, an early "cancelled" from the loser does not cancel the
// honest win, and neither attacker is ever paid.
#include "FairPlayStack.h"

#include <gtest/gtest.h>

#include <fstream>

namespace FairPlayTest {
namespace {

using namespace Ludo::Net;
using Ludo::Room::Testing::NowMs;
using Ludo::Room::Testing::PollUntil;

int Wins(Stack& stack, const Player& player) {
    return stack.backend().Get("/api/profile/fetch", player.token).body["data"]["totalWins"].get<int>();
}

// The attacker connects first with its own ticket, makes the contest's room closed with one
// seat, and claims the win. The honest device still gets in, under the id its ticket names,
// and waits in the lobby for a match that never starts. The claim decides nothing once the
// room's record comes: no match was played, and the contest is cancelled.
TEST(Attacks, TheFirstToArriveCannotTakeTheRoom) {
    Stack stack;
    stack.StartRoomServer();
    Contest contest = stack.CreateContest(20);

    Ludo::Room::Testing::Device attacker(stack.RoomAddress(), 10000, "ludo-quorra");
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return attacker.log.master; }));
    attacker.client.JoinOrCreateRoom(contest.room, {false, false, 1, 180000});  // no ticket: refused
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return !attacker.log.joinFailures.empty(); }));
    EXPECT_EQ(attacker.log.joinFailures[0], ErrorCode::TicketRefused);
    attacker.client.SetJoinTicket(contest.room, stack.Ticket(contest, contest.a));
    attacker.client.JoinOrCreateRoom(contest.room, {false, false, 1, 180000});
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return attacker.log.joined; }));
    attacker.client.SetOpen(false);
    Reply claim = stack.Upload(contest, contest.a, "1", "3");
    ASSERT_EQ(claim.body["response"]["contest_status"], 1) << claim.body;  // for now: nothing says otherwise

    auto honest = stack.StartDevice("honest", contest.b, {"--autoplay"});
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return attacker.client.PlayerCount() == 2; }, 30000))
        << "the honest device was kept out:\n" << honest->Log();
    EXPECT_EQ(attacker.client.PlayerList().at(1).userId, contest.b.userId);
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return honest->Logged("in room " + contest.room + " with 2 player(s)"); },
                          10000))
        << honest->Log();

    attacker.client.LeaveRoom();
    ASSERT_TRUE(PollUntil({&attacker}, [&] { return !attacker.client.InRoom(); }));
    stack.StopRoomServer();  // the room closes with the server, and its record goes to the backend
    ASSERT_TRUE(stack.ShowUntil(contest, [](const nlohmann::json& c) { return c["records"] == 1; }, 30));
    auto shown = stack.Show(contest);
    EXPECT_EQ(shown["state"], "cancelled") << shown.dump(2);
    EXPECT_EQ(shown["decidedBy"], "record");
    EXPECT_EQ(Wins(stack, contest.a), 0);
    honest->Kill();
}

// The loser uploads "cancelled" as soon as the match starts, then plays on and loses (its
// player never taps: its lives run out). The honest winner's upload contradicts the
// cancellation; the room's record decides, and it is not a cancellation.
TEST(Attacks, AnEarlyCancelFromTheLoserDoesNotCancelTheWin) {
    Stack stack;
    stack.StartRoomServer();
    Contest contest = stack.CreateContest(20);
    const fs::path idle = stack.folder / "idle.ludo";
    std::ofstream(idle) << "expect-scene ZorvaniLudo 60\nwait 600\n";

    auto honest = stack.StartDevice("honest", contest.b, {"--autoplay"});
    auto loser = stack.StartDevice("loser", contest.a, {"--script", idle.string()});
    ASSERT_TRUE(honest->WaitFor("autoplay: in the match", 60)) << honest->Log();
    Reply cancel = stack.Upload(contest, contest.a, "3", "4");
    EXPECT_EQ(cancel.body["response"]["status_code"], 309) << cancel.body;

    // The honest device wins when the idle player's lives are gone and reports it.
    ASSERT_TRUE(stack.ShowUntil(contest, [&](const nlohmann::json& c) {
        return !c["players"][1]["upload"].is_null();
    }, 120)) << honest->Log();
    auto shown = stack.Show(contest);
    EXPECT_EQ(shown["players"][1]["upload"]["result"], 1) << shown.dump(2);
    EXPECT_NE(shown["state"], "cancelled");
    honest->Kill();
    loser->Kill();
    stack.StopRoomServer();
    ASSERT_TRUE(stack.ShowUntil(contest, [](const nlohmann::json& c) { return !c["verdictNote"].get<std::string>().starts_with("waiting"); }, 30));
    shown = stack.Show(contest);
    // The replay of the match: the loser's lives ran out.
    EXPECT_EQ(shown["state"], "decided") << shown.dump(2);
    EXPECT_EQ(shown["winner"], contest.b.userId);
    EXPECT_EQ(shown["decidedBy"], "record");
    EXPECT_NE(shown["verdictNote"].get<std::string>().find("lives are gone"), std::string::npos) << shown.dump(2);
    EXPECT_EQ(Wins(stack, contest.a), 0);
    EXPECT_EQ(Wins(stack, contest.b), 1);
}

}  // namespace
}  // namespace FairPlayTest
