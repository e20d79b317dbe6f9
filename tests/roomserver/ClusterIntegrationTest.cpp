// Several real nodes sharing one real Redis room directory.
#include "RedisProcess.h"
#include "RoomTestClients.h"
#include "ServerProcess.h"
#include "StatsPage.h"
#include "directory/RedisLink.h"
#include "directory/RoomDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ludo::Room::Testing {
namespace {

// Nodes of one test differ only in their id, which is the text the tests later read back from a
// room's claim. The lease of 1000 ms is short so that a killed node's keys can run out within a
// test.
std::vector<std::string> NodeFlags(const RedisProcess& redis, const char* id) {
    return {"--threads", "2", "--redis", redis.Address(), "--lease-ms", "1000", "--node-id", id};
}

long StatOf(const ServerProcess& node, const std::string& name) {
    const auto res = FetchStats(node.Port());
    const std::string field = "\"" + name + "\":";
    auto at = res.body().find(field);
    return at == std::string::npos ? -1 : std::stol(res.body().substr(at + field.size()));
}

long RoomsOn(const ServerProcess& node) { return StatOf(node, "rooms"); }

// Until every node has seen every other's lease (a loaded machine may take several refreshes).
void LetLeasesSettle(std::initializer_list<const ServerProcess*> nodes) {
    const long count = static_cast<long>(nodes.size());
    ASSERT_TRUE(PollUntil({}, [&] {
        return std::all_of(nodes.begin(), nodes.end(), [&](const ServerProcess* n) { return StatOf(*n, "nodes") == count; });
    }));
}

// Opens a new link for each call, so no connection is carried over a stop of Redis. An absent key
// is still an answer, of kind Nil; the tests check the optional separately.
std::optional<RedisReply> Get(const RedisProcess& redis, const std::string& key) {
    RedisLink link("127.0.0.1", redis.Port(), std::chrono::milliseconds(500));
    return link.Command({"GET", key});
}

TEST(ClusterIntegration, PlayersOnTwoNodesMeetAndNewRoomsGoToTheLeastLoaded) {
    RedisProcess redis;
    ServerProcess a(NodeFlags(redis, "a")), b(NodeFlags(redis, "b"));
    LetLeasesSettle({&a, &b});
    Device onA(a.Address()), onB(b.Address());
    MeetIn(onA, onB, "duel");  // the second join reaches node b, which sends it to a
    onB.client.RaiseEvent(1, RoomArray{RoomValue(5)});
    ASSERT_TRUE(PollUntil({&onA, &onB}, [&] { return onA.log.events.size() == 1; }));

    Device third(a.Address());
    ASSERT_TRUE(PollUntil({&third}, [&] { return third.log.master; }));
    third.client.JoinOrCreateRoom("second", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&third}, [&] { return third.log.joined; }));
    EXPECT_TRUE(PollUntil({}, [&] { return RoomsOn(a) == 1 && RoomsOn(b) == 1; }))
        << "rooms on a: " << RoomsOn(a) << ", on b: " << RoomsOn(b);
    auto claim = Get(redis, "ludo:room:second");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->text, "b");
}

TEST(ClusterIntegration, ALostNodesRoomsEndWhileTheOtherNodeCarriesOn) {
    RedisProcess redis;
    ServerProcess a(NodeFlags(redis, "a")), b(NodeFlags(redis, "b"));
    LetLeasesSettle({&a, &b});
    Device a1(a.Address()), a2(a.Address()), b1(b.Address()), b2(b.Address());
    MeetIn(a1, a2, "on-a");
    MeetIn(b1, b2, "on-b");
    ASSERT_EQ(Get(redis, "ludo:room:on-a")->text, "a");
    ASSERT_EQ(Get(redis, "ludo:room:on-b")->text, "b");

    a.Kill();
    auto killedAt = NowMs();
    ASSERT_TRUE(PollUntil({&a1, &a2}, [&] { return a1.log.cause != DisconnectCause::None; }, 3000));
    // The lease and the claims of the lost node run out within 3 s.
    ASSERT_TRUE(PollUntil({}, [&] {
        auto claim = Get(redis, "ludo:room:on-a");
        auto lease = Get(redis, "ludo:node:a");
        return claim && lease && claim->kind == RedisReply::Kind::Nil && lease->kind == RedisReply::Kind::Nil;
    }, 3000));
    EXPECT_LE(NowMs() - killedAt, 3000);

    b1.client.RaiseEvent(2, RoomArray{RoomValue(7)});
    ASSERT_TRUE(PollUntil({&b1, &b2}, [&] { return b2.log.events.size() == 1; }));
    Device again(b.Address());
    ASSERT_TRUE(PollUntil({&again}, [&] { return again.log.master; }));
    again.client.JoinOrCreateRoom("on-a", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&again}, [&] { return again.log.joined; }));
    EXPECT_EQ(Get(redis, "ludo:room:on-a")->text, "b");
}

// The list of live nodes a node keeps is only as fresh as its last refresh: a new room is never
// claimed for, nor a join sent to, a node whose lease has run out since.
TEST(ClusterIntegration, NoRoomGoesToANodeWhoseLeaseRanOutSinceTheLastRefresh) {
    RedisProcess redis;
    DirectorySettings settings;
    settings.port = redis.Port();
    settings.leaseMs = 60000;  // no refresh during the test
    RoomDirectory a(settings, {"a", "127.0.0.1", 1111, {1112}, 0}), b(settings, {"b", "127.0.0.1", 2222, {2223}, 0});
    a.Start();
    ASSERT_TRUE(PollUntil({}, [&] { return a.Healthy(); }));
    b.Start();  // its first refresh sees a's lease
    ASSERT_TRUE(PollUntil({}, [&] { return b.Healthy(); }));
    auto link = b.NewLink();
    ASSERT_EQ(b.Locate(*link, "first", true).kind, RoomDirectory::Answer::Kind::Here);  // a tie goes to b itself

    RedisLink(settings.host, settings.port, std::chrono::milliseconds(500)).Command({"DEL", "ludo:node:a"});
    auto second = b.Locate(*link, "second", true);  // a is the least loaded b knows of
    EXPECT_EQ(second.kind, RoomDirectory::Answer::Kind::Here) << "sent to " << second.node.id;
    EXPECT_EQ(Get(redis, "ludo:room:second")->text, "b");
    a.Stop();
    b.Stop();
}

TEST(ClusterIntegration, WithoutRedisANodeKeepsItsRoomsRefusesNewOnesAndRecovers) {
    RedisProcess redis;
    ServerProcess a(NodeFlags(redis, "a"));
    LetLeasesSettle({&a});
    Device a1(a.Address()), a2(a.Address()), late(a.Address()), third(a.Address());
    MeetIn(a1, a2, "kept", {true, true, 3, 0});
    ASSERT_TRUE(PollUntil({&late, &third}, [&] { return late.log.master && third.log.master; }));

    redis.Stop();
    late.client.JoinOrCreateRoom("new", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&late}, [&] { return !late.log.joinFailures.empty(); }));
    EXPECT_EQ(late.log.joinFailures[0], ErrorCode::DirectoryUnavailable);
    a1.client.RaiseEvent(1, RoomArray{RoomValue(3)});
    ASSERT_TRUE(PollUntil({&a1, &a2}, [&] { return a2.log.events.size() == 1; }));
    third.client.JoinRoom("kept");  // a room the node serves takes players without Redis
    ASSERT_TRUE(PollUntil({&third, &a1}, [&] { return third.log.joined && a1.client.PlayerCount() == 3; }));

    // Back, and empty: the node takes its lease and its room's claim again.
    redis.Restart();
    auto retried = NowMs();
    ASSERT_TRUE(PollUntil({&late}, [&] {
        if (late.log.joined) return true;
        if (NowMs() - retried > 300 && late.client.State() == ClientState::ConnectedToMaster) {
            late.client.JoinOrCreateRoom("new", {true, true, 2, 0});
            retried = NowMs();
        }
        return false;
    }, 5000));
    EXPECT_TRUE(PollUntil({}, [&] {
        auto claim = Get(redis, "ludo:room:kept");
        return claim && claim->kind == RedisReply::Kind::String && claim->text == "a";
    }));
}

}  // namespace
}  // namespace Ludo::Room::Testing
