/*
 * Drives the room logic without sockets or threads: messages are handed straight to a `RoomCore`,
 * and a recorder keeps what it sends to each session and which sessions it closes. Time is the
 * test's own `now`, passed with each call, so timeouts and lifetimes run out only when a test
 * moves it on and ticks the core. Tables cover joining, the choice of master, rejoining and the
 * first message; single tests cover relaying, limits and placement. Tests that need other settings
 * build a second core with its own recorder. Sessions must say hello before anything else, and
 * actor numbers follow the order of joining, which many checks rely on.
 */
#include "CoreFixture.h"

namespace Ludo::Room::Testing {
namespace {

// `roomOpen` and `playersInside` count only when `roomExists`; `playersInside` includes the room's
// creator, and a `maxPlayers` of 0 means no limit.
struct JoinCase {
    const char* name;
    bool roomExists, roomOpen;
    int playersInside, maxPlayers;
    bool byName;  // JoinRoom instead of JoinOrCreateRoom
    ErrorCode failure;  // Ok: the join succeeds
    bool created;
};

class JoinTable : public CoreTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinTable, JoinsCreatesOrFails) {
    const auto& c = GetParam();
    if (c.roomExists) {
        auto first = InRoom("r", {true, true, c.maxPlayers, 0});
        // Starts at 1 because the creator is already inside: 2 players inside take one more join.
        // The room is closed only after this, as a closed room would refuse the players meant to
        // fill it.
        for (int i = 1; i < c.playersInside; ++i) core.Receive(Hello(), In::JoinRoom{"r"}, now);
        if (!c.roomOpen) core.Receive(first, In::SetRoomOpen{false}, now);
    }
    auto s = Hello();
    if (c.byName) core.Receive(s, In::JoinRoom{"r"}, now);
    else core.Receive(s, In::JoinOrCreateRoom{"r", {true, true, c.maxPlayers, 0}}, now);

    auto joined = Last<Out::JoinedRoom>(s);
    auto failed = Last<Out::JoinFailed>(s);
    if (c.failure == ErrorCode::Ok) {
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->created, c.created);
        // Actor numbers start at 1, so with 5 inside the newcomer is 6, and whoever creates the
        // room is 1.
        EXPECT_EQ(joined->localActor, c.roomExists ? c.playersInside + 1 : 1);
        EXPECT_FALSE(failed);
    } else {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, c.failure);
        EXPECT_FALSE(joined);
    }
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores; the other tables here do the same.
INSTANTIATE_TEST_SUITE_P(Rooms, JoinTable, ::testing::Values(
    JoinCase{"CreatesMissing", false, true, 0, 2, false, ErrorCode::Ok, true},
    JoinCase{"JoinsOpenWithSpace", true, true, 1, 2, false, ErrorCode::Ok, false},
    JoinCase{"NoLimitMeansNoLimit", true, true, 5, 0, false, ErrorCode::Ok, false},
    JoinCase{"FullRoomRefused", true, true, 2, 2, false, ErrorCode::RoomFull, false},
    JoinCase{"ClosedRoomRefused", true, false, 1, 2, false, ErrorCode::RoomClosed, false},
    JoinCase{"ByNameJoins", true, true, 1, 2, true, ErrorCode::Ok, false},
    JoinCase{"ByNameMissing", false, true, 0, 2, true, ErrorCode::RoomNotFound, false},
    JoinCase{"ByNameClosed", true, false, 1, 3, true, ErrorCode::RoomClosed, false},
    JoinCase{"ByNameFull", true, true, 2, 2, true, ErrorCode::RoomFull, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, JoinerAndMembersLearnOfEachOther) {
    auto a = InRoom("r");
    auto b = Hello("bob");
    core.Receive(b, In::JoinRoom{"r"}, now);
    auto entered = Last<Out::PlayerEntered>(a);
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->player.actorNumber, 2);
    EXPECT_EQ(entered->player.userId, "bob");
    auto joined = Last<Out::JoinedRoom>(b);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->room.players.size(), 2u);
    // The creator stays master when others join.
    EXPECT_EQ(joined->room.masterActor, 1);
}

struct MasterCase {
    const char* name;
    // The last three are hand-overs to actor 3: by the master, by a player who is not the master,
    // and to a player who has dropped.
    enum Trigger { MasterLeaves, MasterDrops, HandOver, HandOverByOther, HandOverToInactive } trigger;
    std::int32_t expectedMaster;
    bool reportedToActor3;
};

class MasterTable : public CoreTest, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(MasterTable, MasterClientFollowsTheRules) {
    const auto& c = GetParam();
    // The joins below make `a`, `b` and `d` actors 1, 2 and 3. The 60000 ms to live keep a dropped
    // player in the room as inactive; with 0 it would simply leave, and the drop cases would test
    // nothing of their own.
    auto a = InRoom("r", {true, true, 4, 60000});
    auto b = Hello(), d = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Receive(d, In::JoinRoom{"r"}, now);
    // Forgets what `d` got while joining, so only a change caused by the trigger is found below.
    out.sent[d].clear();
    switch (c.trigger) {
    case MasterCase::MasterLeaves: core.Receive(a, In::LeaveRoom{}, now); break;
    case MasterCase::MasterDrops: core.Dropped(a, now); break;
    case MasterCase::HandOver: core.Receive(a, In::SetMasterClient{3}, now); break;
    case MasterCase::HandOverByOther: core.Receive(b, In::SetMasterClient{3}, now); break;
    case MasterCase::HandOverToInactive:
        core.Dropped(d, now);
        core.Receive(a, In::SetMasterClient{3}, now);
        break;
    }
    EXPECT_EQ(core.FindRoom("r")->Master(), c.expectedMaster);
    auto switched = Last<Out::MasterClientChanged>(d);
    EXPECT_EQ(switched.has_value(), c.reportedToActor3);
    if (switched) {
        EXPECT_EQ(switched->actorNumber, c.expectedMaster);
    }
}

// When actor 1 leaves or goes inactive, 2 is the lowest number still active. A refused hand-over
// leaves 1 in place and tells nobody.
INSTANTIATE_TEST_SUITE_P(Master, MasterTable, ::testing::Values(
    MasterCase{"LeaveGivesLowestActive", MasterCase::MasterLeaves, 2, true},
    MasterCase{"InactivityGivesLowestActive", MasterCase::MasterDrops, 2, true},
    MasterCase{"MasterHandsOver", MasterCase::HandOver, 3, true},
    MasterCase{"OnlyTheMasterHandsOver", MasterCase::HandOverByOther, 1, false},
    MasterCase{"NotToAnInactivePlayer", MasterCase::HandOverToInactive, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `waitMs` runs from the drop, against 5000 ms to live: 4000 is in time, and 5000 itself is
// already too late.
struct RejoinCase {
    const char* name;
    std::int64_t waitMs;
    bool rightToken;
    bool rejoined;
};

class RejoinTable : public CoreTest, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(RejoinTable, RejoinWithinTheTimeToLive) {
    const auto& c = GetParam();
    auto a = InRoom("r", {true, true, 2, 5000});
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    std::string token = Last<Out::JoinedRoom>(b)->rejoinToken;
    core.Dropped(b, now);
    // While its time runs, a dropped player is reported as inactive and not as having left; its
    // place and number are kept.
    auto inactive = Last<Out::PlayerActivity>(a);
    ASSERT_TRUE(inactive);
    EXPECT_EQ(inactive->actorNumber, 2);
    EXPECT_FALSE(inactive->isActive);
    EXPECT_TRUE(Got<Out::PlayerLeft>(a).empty());

    Advance(c.waitMs);
    core.Receive(a, In::Ping{0}, now);  // a stays alive meanwhile
    auto back = Hello();
    core.Receive(back, In::RejoinRoom{"r", 2, c.rightToken ? token : "guess"}, now);
    if (c.rejoined) {
        auto joined = Last<Out::JoinedRoom>(back);
        ASSERT_TRUE(joined);
        // The player gets its old number 2 back, where a fresh join would have given 3.
        EXPECT_EQ(joined->localActor, 2);
        EXPECT_TRUE(Last<Out::PlayerActivity>(a)->isActive);
    } else {
        ASSERT_TRUE(Last<Out::JoinFailed>(back));
        // A wrong token and a late one get the same code, so the client is not told which it was.
        EXPECT_EQ(Last<Out::JoinFailed>(back)->code, ErrorCode::RejoinRefused);
    }
    // The others hear that the player left only once the time is up. In the "WrongToken" case,
    // after 1000 ms, the place is still held: a bad guess does not cost the player its seat.
    bool expired = c.waitMs >= 5000;
    EXPECT_EQ(!Got<Out::PlayerLeft>(a).empty(), expired);
}

INSTANTIATE_TEST_SUITE_P(Ttl, RejoinTable, ::testing::Values(
    RejoinCase{"WithinTtl", 4000, true, true},
    RejoinCase{"AfterTtl", 5000, true, false},
    RejoinCase{"WrongToken", 1000, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates two refusals. A token over 64 bytes or not UTF-8 ends the connection, while a
// well-formed but wrong one only fails the join and the session stays open. The 5000 ms to live
// keep the place of `b`, so it is the token that decides.
TEST_F(CoreTest, ARejoinTokenTooLongOrNotUtf8ClosesAsAnInvalidName) {
    InRoom("r", {true, true, 2, 5000});  // the room and its first player
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Dropped(b, now);
    for (const std::string& token : {std::string(65, 't'), std::string("tok\xff\xfe")}) {
        auto back = Hello();
        core.Receive(back, In::RejoinRoom{"r", 2, token}, now);
        EXPECT_EQ(out.closed[back], ErrorCode::InvalidName) << token.size();
        EXPECT_FALSE(Last<Out::JoinFailed>(back));
    }
    auto back = Hello();
    core.Receive(back, In::RejoinRoom{"r", 2, std::string(64, 't')}, now);
    ASSERT_TRUE(Last<Out::JoinFailed>(back)) << "64 bytes of UTF-8 is a token, just not this one";
    EXPECT_EQ(Last<Out::JoinFailed>(back)->code, ErrorCode::RejoinRefused);
    // Asks with `count`, since `closed[back]` would itself add an entry for a session that was
    // never closed.
    EXPECT_EQ(out.closed.count(back), 0u);
}

// With 0 ms to live a drop is the same as leaving: there is no inactive stage, and the room ends
// with its last player.
TEST_F(CoreTest, DropWithoutTtlLeavesAtOnceAndEmptyRoomGoes) {
    auto a = InRoom("r", {true, true, 2, 0});
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Dropped(b, now);
    ASSERT_TRUE(Last<Out::PlayerLeft>(a));
    EXPECT_EQ(Last<Out::PlayerLeft>(a)->actorNumber, 2);
    core.Receive(a, In::LeaveRoom{}, now);
    EXPECT_TRUE(Last<Out::LeftRoom>(a));
    EXPECT_EQ(core.RoomCount(), 0u);
}

// `b` is 2, leaves and comes back as 3, so a number seen in an old event cannot come to mean
// another player.
TEST_F(CoreTest, ActorNumbersAreNeverReused) {
    auto a = InRoom("r", {true, true, 0, 0});
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Receive(b, In::LeaveRoom{}, now);
    core.Receive(b, In::JoinRoom{"r"}, now);
    EXPECT_EQ(Last<Out::JoinedRoom>(b)->localActor, 3);
    (void)a;
}

TEST_F(CoreTest, EventsReachOtherActivePlayersInOrderAndNeverTheSender) {
    // Four seats leave one for the late joiner below, even with the inactive `c` still holding its
    // own.
    auto a = InRoom("r", {true, true, 4, 60000});
    auto b = Hello(), c = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Receive(c, In::JoinRoom{"r"}, now);
    core.Dropped(c, now);  // inactive: gets nothing
    for (int i = 0; i < 5; ++i) Event(a, 7, i);
    Event(b, 9, 100);

    auto atB = Got<Out::Event>(b);
    ASSERT_EQ(atB.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        RoomValue v;
        ASSERT_TRUE(DecodeValue(atB[i].content, v));
        // The content arrives as a one-element array holding the number, and the order is checked
        // through the values 0 to 4.
        EXPECT_EQ(v, RoomValue(RoomArray{RoomValue(i)}));
        EXPECT_EQ(atB[i].sender, 1);
        EXPECT_EQ(atB[i].code, 7);
    }
    auto atA = Got<Out::Event>(a);
    ASSERT_EQ(atA.size(), 1u);
    EXPECT_EQ(atA[0].sender, 2);

    // Nothing is cached for whoever comes later.
    auto late = Hello();
    core.Receive(late, In::JoinRoom{"r"}, now);
    ASSERT_TRUE(Last<Out::JoinedRoom>(late));
    EXPECT_TRUE(Got<Out::Event>(late).empty());
}

TEST_F(CoreTest, SceneLoadReachesOthersAndALateJoiner) {
    auto a = InRoom("r", {true, true, 3, 0});
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    core.Receive(b, In::LoadScene{"Match"}, now);  // not the master: refused
    EXPECT_EQ(Last<Out::Error>(b)->code, ErrorCode::NotMasterClient);
    core.Receive(a, In::LoadScene{"Match"}, now);
    EXPECT_EQ(Last<Out::SceneLoad>(b)->name, "Match");
    // The master gets no echo of its own scene load. Someone who joins later finds the scene in
    // the room's state instead, as no earlier message is sent again.
    EXPECT_FALSE(Last<Out::SceneLoad>(a));
    auto late = Hello();
    core.Receive(late, In::JoinRoom{"r"}, now);
    EXPECT_EQ(Last<Out::JoinedRoom>(late)->room.scene, "Match");
}

TEST_F(CoreTest, VisibilityAndOpennessAreReportedToMembers) {
    auto a = InRoom("r");
    auto b = Hello();
    core.Receive(b, In::JoinRoom{"r"}, now);
    // `b` is not the master; unlike loading a scene, these two changes are open to any member.
    core.Receive(b, In::SetRoomVisible{false}, now);
    core.Receive(b, In::SetRoomOpen{false}, now);
    auto props = Last<Out::RoomPropertiesChanged>(a);
    ASSERT_TRUE(props);
    // Only the last message is looked at, yet both flags must be false: the message about openness
    // also carries the visibility set before it.
    EXPECT_FALSE(props->isVisible);
    EXPECT_FALSE(props->isOpen);
}

// The fields of `hello` are the application, its version, the user id and the nickname.
struct HelloCase {
    const char* name;
    In::Hello hello;
    ErrorCode closedWith;  // Ok: welcomed
};

class HelloTable : public CoreTest, public ::testing::WithParamInterface<HelloCase> {};

// A refused session is first told the code and then closed with the same one.
TEST_P(HelloTable, HelloIsCheckedBeforeAnythingElse) {
    auto s = core.Open(now);
    core.Receive(s, GetParam().hello, now);
    if (GetParam().closedWith == ErrorCode::Ok) {
        EXPECT_TRUE(Last<Out::Welcome>(s));
        EXPECT_EQ(out.closed.count(s), 0u);
    } else {
        ASSERT_TRUE(Last<Out::Disconnected>(s));
        EXPECT_EQ(Last<Out::Disconnected>(s)->code, GetParam().closedWith);
        EXPECT_EQ(out.closed[s], GetParam().closedWith);
    }
}

INSTANTIATE_TEST_SUITE_P(Hello, HelloTable, ::testing::Values(
    HelloCase{"KnownApp", {"app", "1", "", ""}, ErrorCode::Ok},
    HelloCase{"UnknownApp", {"other", "1", "", ""}, ErrorCode::UnknownApplication},
    HelloCase{"OverlongUserId", {"app", "1", std::string(65, 'u'), ""}, ErrorCode::InvalidName},
    HelloCase{"BrokenUtf8Nick", {"app", "1", "", "\xc3"}, ErrorCode::InvalidName}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, AnythingBeforeHelloCloses) {
    auto s = core.Open(now);
    core.Receive(s, In::JoinRoom{"r"}, now);
    EXPECT_EQ(out.closed[s], ErrorCode::NotWelcomed);
}

// The name is checked before anything is made, so no room is left behind. The limit is 64 bytes,
// as for user ids and tokens.
TEST_F(CoreTest, OverlongRoomNameCloses) {
    auto s = Hello();
    core.Receive(s, In::JoinOrCreateRoom{std::string(65, 'r'), {}}, now);
    EXPECT_EQ(out.closed[s], ErrorCode::InvalidName);
    EXPECT_EQ(core.RoomCount(), 0u);
}

// `quiet` sends nothing for 11 s while `talker` pings every second. The silent player is then
// treated like a dropped one: the other member sees it turn inactive, and actor 2 becomes master.
TEST_F(CoreTest, HeartbeatsAndSilence) {
    auto quiet = InRoom("r", {true, true, 2, 3000});
    auto talker = Hello();
    core.Receive(talker, In::JoinRoom{"r"}, now);
    out.sent[talker].clear();
    for (int i = 0; i < 10; ++i) {
        Advance(1000);
        core.Receive(talker, In::Ping{i}, now);
    }
    // The server kept talking to the talker, and dropped the silent one saying why.
    EXPECT_GE(Got<Out::Pong>(talker).size(), 10u);
    EXPECT_EQ(out.closed.count(talker), 0u);
    Advance(1000);
    EXPECT_EQ(out.closed[quiet], ErrorCode::ClientTimeout);
    EXPECT_EQ(Last<Out::Disconnected>(quiet)->code, ErrorCode::ClientTimeout);
    EXPECT_FALSE(Last<Out::PlayerActivity>(talker)->isActive);
    EXPECT_EQ(core.FindRoom("r")->Master(), 2);
}

// One second in which the server had nothing to say brings exactly one heartbeat.
TEST_F(CoreTest, QuietServerSendsHeartbeats) {
    auto s = Hello();
    Advance(1000);
    EXPECT_EQ(Got<Out::Heartbeat>(s).size(), 1u);
}

TEST_F(CoreTest, RoomQuotaIsShared) {
    // The quota and the recorder are declared before the core that uses them, so they are
    // destroyed after it. The quota is passed by pointer, which lets several cores count against
    // one total.
    RoomQuota quota(1);
    Recorder other;
    RoomCore limited(CoreSettings{{"app"}, 1000, 10000, 64}, other, {}, &quota);
    auto a = limited.Open(now), b = limited.Open(now);
    limited.Receive(a, In::Hello{"app", "1", "", ""}, now);
    limited.Receive(b, In::Hello{"app", "1", "", ""}, now);
    limited.Receive(a, In::JoinOrCreateRoom{"one", {}}, now);
    limited.Receive(b, In::JoinOrCreateRoom{"two", {}}, now);
    EXPECT_EQ(other.closed[b], ErrorCode::TooManyRooms);
    limited.Receive(a, In::LeaveRoom{}, now);
    // Back at 0 once the only room ends, which also shows that the refused creation of "two" was
    // not counted.
    EXPECT_EQ(quota.Used(), 0);
}

// The rooms an address made count against it while they live, whoever plays in them.
TEST_F(CoreTest, RoomsPerOwnerAreCountedUntilTheyEnd) {
    // 100 rooms in all and 2 for each owner. The first address fills its share with "a1" and "a2",
    // so "a3" is refused, while "b" counts for another owner; 3 rooms exist.
    RoomQuota quota(100, 2);
    Recorder other;
    RoomCore limited(CoreSettings{{"app"}, 1000, 10000, 64}, other, {}, &quota);
    auto Session = [&](const std::string& owner) {
        auto s = limited.Open(now, owner);
        limited.Receive(s, In::Hello{"app", "1", "", ""}, now);
        return s;
    };
    auto a1 = Session("10.0.0.1"), a2 = Session("10.0.0.1"), a3 = Session("10.0.0.1"), b = Session("10.0.0.2");
    // The 60000 ms to live are what keep this room alive, and its slot taken, after its creator
    // drops.
    limited.Receive(a1, In::JoinOrCreateRoom{"a1", {true, true, 2, 60000}}, now);
    limited.Receive(a2, In::JoinOrCreateRoom{"a2", {}}, now);
    limited.Receive(b, In::JoinOrCreateRoom{"b", {}}, now);
    limited.Receive(a3, In::JoinOrCreateRoom{"a3", {}}, now);
    EXPECT_EQ(other.closed[a3], ErrorCode::TooManyRooms);
    EXPECT_EQ(other.closed.count(b), 0u);
    EXPECT_EQ(limited.RoomCount(), 3u);
    // A dropped creator keeps its room alive (and counted) for its time-to-live only.
    limited.Dropped(a1, now);
    auto again = Session("10.0.0.1");
    limited.Receive(again, In::JoinOrCreateRoom{"a4", {}}, now);
    EXPECT_EQ(other.closed[again], ErrorCode::TooManyRooms);
    // Exactly the time-to-live after the drop. The tick ends room "a1", and its slot is free for
    // "a5".
    now += 60000;
    limited.Tick(now);
    auto last = Session("10.0.0.1");
    limited.Receive(last, In::JoinOrCreateRoom{"a5", {}}, now);
    EXPECT_EQ(other.closed.count(last), 0u);
}

// What a client asks for is bounded: the player time-to-live by its ceiling, and a room whose
// players are all inactive by the unattended room's life.
TEST_F(CoreTest, ClientChosenLifetimesHaveCeilings) {
    Recorder other;
    // The last two settings are the ones under test: 5000 ms is the most a player's time-to-live
    // may be, and 1000 ms is how long a room lasts with nobody active.
    RoomCore bounded(CoreSettings{{"app"}, 1000, 1000000000, 64, 5000, 1000}, other);
    auto a = bounded.Open(now), b = bounded.Open(now);
    bounded.Receive(a, In::Hello{"app", "1", "", ""}, now);
    bounded.Receive(b, In::Hello{"app", "1", "", ""}, now);
    bounded.Receive(a, In::JoinOrCreateRoom{"long", {true, true, 2, 2000000000}}, now);
    ASSERT_EQ(bounded.FindRoom("long")->Options().playerTtlMs, 5000);
    auto joined = std::get<Out::JoinedRoom>(other.sent[a].back());
    EXPECT_EQ(joined.room.options.playerTtlMs, 5000) << "the client is told the ceiling";
    bounded.Receive(b, In::JoinRoom{"long"}, now);
    bounded.Dropped(a, now);
    // 3000 ms is past the unattended limit of 1000 but within the 5000 of `a`. The room stays
    // because `b` is still active.
    now += 3000;
    bounded.Tick(now);
    EXPECT_EQ(bounded.FindRoom("long")->Members().size(), 2u) << "one player is active";
    bounded.Dropped(b, now);  // nobody is active from here on
    // Counted from the drop of `a`, `b` drops at 3000 and the ticks come at 3010, 3910 and 4010.
    // At 3910 the room has been unattended for 900 ms at most and stays; at 4010 it has been for
    // 1000 even if counted from the first tick, and goes. The places of `a` and `b` would have
    // lasted until 5000 and 8000.
    now += 10;
    bounded.Tick(now);
    now += 900;
    bounded.Tick(now);
    ASSERT_TRUE(bounded.FindRoom("long"));
    EXPECT_EQ(bounded.FindRoom("long")->Members().size(), 2u) << "within every time-to-live";
    now += 100;
    bounded.Tick(now);  // unattended for 1 s, before either player's time-to-live is up
    EXPECT_FALSE(bounded.FindRoom("long"));
}

TEST_F(CoreTest, RoomsPlacedElsewhereAreRedirected) {
    Recorder other;
    RoomCore placed(CoreSettings{{"app"}, 1000, 10000, 64}, other,
                    [](const std::string& name, Op, bool) {
                        // An empty placement means the room belongs on this node; otherwise the
                        // answer carries an error or the node to go to.
                        if (name == "here") return Placement{};
                        if (name == "nowhere") return Placement{{}, ErrorCode::DirectoryUnavailable, "no directory"};
                        return Placement{Out::Redirect{"", 7001}};
                    });
    auto s = placed.Open(now);
    placed.Receive(s, In::Hello{"app", "1", "", ""}, now);
    placed.Receive(s, In::JoinOrCreateRoom{"there", {}}, now);
    placed.Receive(s, In::JoinOrCreateRoom{"nowhere", {}}, now);
    placed.Receive(s, In::JoinOrCreateRoom{"here", {}}, now);
    // The welcome and one answer to each of the three joins, in order. Neither a redirect nor a
    // failed placement ends the session, so the third join still succeeds.
    ASSERT_EQ(other.sent[s].size(), 4u);
    EXPECT_EQ(std::get<Out::Redirect>(other.sent[s][1]).port, 7001);
    EXPECT_EQ(std::get<Out::JoinFailed>(other.sent[s][2]).code, ErrorCode::DirectoryUnavailable);
    EXPECT_TRUE(std::holds_alternative<Out::JoinedRoom>(other.sent[s][3]));
}

}  // namespace
}  // namespace Ludo::Room::Testing
