// The room server's records of contest rooms reach the backend: over pinned HTTPS with the room
// server's key, kept with the contest; a backend that is down meanwhile gets them later, also
// after the room server restarted; a record signed by a key the backend does not trust is
// refused, and never sent again.
#include "FairPlayStack.h"

#include <gtest/gtest.h>

namespace FairPlayTest {
namespace {

using namespace Ludo::Net;
using Ludo::Room::Testing::PollUntil;

struct Seated {
    Contest contest;
    std::string tickets[2];
};

// A contest whose players have their tickets (while the backend is up).
Seated Seat(Stack& stack) {
    Contest c = stack.CreateContest();
    return {c, {stack.Ticket(c, c.a), stack.Ticket(c, c.b)}};
}

// The contest's two players meet in its room with their tickets, play a few events and leave:
// the room closes and its record is written whole.
void PlayInRoom(Stack& stack, const Seated& seated) {
    const Contest& contest = seated.contest;
    Ludo::Room::Testing::Device a(stack.RoomAddress(), 10000, "ludo-quorra"), b(stack.RoomAddress(), 10000, "ludo-quorra");
    a.client.SetJoinTicket(contest.room, seated.tickets[0]);
    b.client.SetJoinTicket(contest.room, seated.tickets[1]);
    Ludo::Room::Testing::MeetIn(a, b, contest.room);
    for (int i = 0; i < 5; ++i) a.client.RaiseEvent(16, RoomArray{RoomValue(PlayerRef{2})});
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.events.size() == 5; }));
    a.client.LeaveRoom();
    b.client.LeaveRoom();
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !a.client.InRoom() && !b.client.InRoom(); }));
}

bool Kept(Stack& stack, const Contest& contest, double seconds) {
    return stack.ShowUntil(contest, [](const nlohmann::json& c) { return c["records"] == 1; }, seconds);
}

TEST(Delivery, EveryRecordReachesTheBackendThoughItWasDownMeanwhile) {
    Stack stack;
    stack.StartRoomServer();
    Seated one = Seat(stack), two = Seat(stack), three = Seat(stack);
    const Contest &first = one.contest, &second = two.contest, &third = three.contest;

    PlayInRoom(stack, one);
    ASSERT_TRUE(Kept(stack, first, 20));
    auto dispute = stack.backend().Cli({"contest", "dispute", first.id});
    EXPECT_NE(dispute.out.find("chain intact, closed and signed"), std::string::npos) << dispute.out;
    EXPECT_NE(dispute.out.find("joined as user " + first.a.userId), std::string::npos) << dispute.out;

    // The backend is down when the room closes: the delivery is tried again until it is back.
    stack.backend().Stop();
    PlayInRoom(stack, two);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stack.backend().Start();
    EXPECT_TRUE(Kept(stack, second, 30));

    // Down again, and the room server stops before it is back: the record waits on disk and
    // goes out after the room server's next start.
    stack.backend().Stop();
    PlayInRoom(stack, three);
    stack.StopRoomServer();
    stack.backend().Start();
    EXPECT_EQ(stack.Show(third)["records"], 0);
    stack.StartRoomServer();
    EXPECT_TRUE(Kept(stack, third, 30));
    EXPECT_EQ(stack.Show(first)["records"], 1);  // each kept once
}

TEST(Delivery, ARecordSignedByAnUntrustedKeyIsRefusedAndLogged) {
    Stack stack;
    const fs::path otherKey = stack.folder / "other-record.key";
    stack.StartRoomServer(otherKey);
    Seated seated = Seat(stack);
    const Contest& contest = seated.contest;
    PlayInRoom(stack, seated);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stack.backend().Log().find("room record refused") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NE(stack.backend().Log().find("signed by a key that is no trusted room server's"), std::string::npos)
        << stack.backend().Log();
    EXPECT_EQ(stack.Show(contest)["records"], 0);
    bool marked = false;
    for (const auto& item : fs::directory_iterator(stack.folder / "records"))
        marked = marked || item.path().extension() == ".refused";
    EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace FairPlayTest
