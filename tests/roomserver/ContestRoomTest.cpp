// Contest rooms: only holders of a ticket for the room enter, under the ticket's user id, each
// id once and two players at most, whatever the first to arrive does to the room.
#include "CoreFixture.h"

namespace Ludo::Room::Testing {
namespace {

// Tickets as "ROOM|USER"; rooms starting with "zv" are guarded.
struct FakeGate : TicketGate {
    bool Guards(const std::string& room) const override { return room.starts_with("zv"); }
    std::optional<std::string> Admit(std::string_view ticket, const std::string& room, std::string& why) const override {
        auto bar = ticket.find('|');
        if (bar == std::string_view::npos) {
            why = "no ticket";
            return std::nullopt;
        }
        if (ticket.substr(0, bar) != room) {
            why = "another room";
            return std::nullopt;
        }
        return std::string(ticket.substr(bar + 1));
    }
};

struct Entries : Recorder {
    std::vector<std::string> entered;  // "ROOM actor USER", as the match record gets them
    void MemberEntered(const std::string& room, std::int32_t actor, const std::string& userId) override {
        entered.push_back(room + " " + std::to_string(actor) + " " + userId);
    }
};

class ContestRoom : public ::testing::Test {
protected:
    ContestRoom() : core(CoreSettings{.appIds = {"app"}, .tickets = std::make_shared<FakeGate>()}, out) {}

    SessionId Hello(const std::string& user) {
        SessionId s = core.Open(now);
        core.Receive(s, In::Hello{"app", "1", user, user}, now);
        out.sent[s].clear();
        return s;
    }
    template <class T> std::optional<T> Last(SessionId s) {
        std::optional<T> found;
        for (auto& m : out.sent[s])
            if (auto* t = std::get_if<T>(&m)) found = *t;
        return found;
    }
    ErrorCode Refusal(SessionId s) {
        auto failed = Last<Out::JoinFailed>(s);
        return failed ? failed->code : ErrorCode::Ok;
    }

    Entries out;
    RoomCore core;
    std::int64_t now = 1000;
};

TEST_F(ContestRoom, OnlyTicketHoldersEnterUnderTheTicketsUserId) {
    const RoomOptions mine{true, false, 1, 60000};  // closed, one seat: an attempt to keep the other out
    auto mallory = Hello("alice");  // says she is alice; her ticket says otherwise
    for (const char* ticket : {"", "zv-2|mallory", "garbage"}) {
        core.Receive(mallory, In::JoinOrCreateRoom{"zv-1", mine, ticket}, now);
        EXPECT_EQ(Refusal(mallory), ErrorCode::TicketRefused) << ticket;
    }
    EXPECT_EQ(core.RoomCount(), 0u);
    core.Receive(mallory, In::JoinOrCreateRoom{"zv-1", mine, "zv-1|mallory"}, now);
    auto joined = Last<Out::JoinedRoom>(mallory);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->room.players.at(0).userId, "mallory");
    EXPECT_EQ(joined->room.options.maxPlayers, 2);
    core.Receive(mallory, In::SetRoomOpen{false}, now);

    // The other ticket holder enters the closed room; nobody else does, and no id twice.
    auto bob = Hello("");
    core.Receive(bob, In::JoinRoom{"zv-1", "zv-1|bob"}, now);
    ASSERT_TRUE(Last<Out::JoinedRoom>(bob));
    auto twin = Hello("");
    core.Receive(twin, In::JoinOrCreateRoom{"zv-1", mine, "zv-1|mallory"}, now);
    EXPECT_EQ(Refusal(twin), ErrorCode::TicketRefused);
    auto third = Hello("");
    core.Receive(third, In::JoinRoom{"zv-1", "zv-1|carol"}, now);
    EXPECT_EQ(Refusal(third), ErrorCode::RoomFull);
    EXPECT_EQ((std::vector<std::string>{"zv-1 1 mallory", "zv-1 2 bob"}), out.entered);

    // A dropped player comes back with its rejoin token; its id stays taken meanwhile.
    const std::string token = Last<Out::JoinedRoom>(bob)->rejoinToken;
    core.Dropped(bob, now);
    auto again = Hello("");
    core.Receive(again, In::JoinRoom{"zv-1", "zv-1|bob"}, now);
    EXPECT_EQ(Refusal(again), ErrorCode::TicketRefused);
    core.Receive(again, In::RejoinRoom{"zv-1", 2, token}, now);
    ASSERT_TRUE(Last<Out::JoinedRoom>(again));
    EXPECT_EQ(Last<Out::JoinedRoom>(again)->room.players.at(1).userId, "bob");
}

TEST_F(ContestRoom, OtherRoomsAreAsTheirOptionsSay) {
    auto a = Hello("a");
    core.Receive(a, In::JoinOrCreateRoom{"friends", {true, true, 1, 0}, ""}, now);
    ASSERT_TRUE(Last<Out::JoinedRoom>(a));
    auto b = Hello("a");
    core.Receive(b, In::JoinRoom{"friends", "zv-1|b"}, now);  // a ticket changes nothing here
    EXPECT_EQ(Refusal(b), ErrorCode::RoomFull);
}

}  // namespace
}  // namespace Ludo::Room::Testing
