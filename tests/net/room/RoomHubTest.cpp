// The in-process hub: the same client state machine over the server's core,
// with frame latency and cut-offs for each disconnect cause.
#include "net/room/RoomHub.h"

#include <gtest/gtest.h>

namespace Ludo::Net {
namespace {

// Turns the callbacks into short lines, so that one comparison checks both their content and their
// order. "master" alone is a finished connect, while "master 2" is a hand-over to actor 2;
// likewise "left room" is the client's own leaving and "left 2" another player's. Events and the
// disconnect cause are kept apart and add no line.
struct Log : RoomServiceListener {
    std::vector<std::string> lines;
    std::vector<RoomEvent> events;
    DisconnectCause cause = DisconnectCause::None;
    void OnConnectedToMaster() override { lines.push_back("master"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnLeftRoom() override { lines.push_back("left room"); }
    void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const Player& p) override { lines.push_back("left " + std::to_string(p.actorNumber)); }
    void OnMasterClientSwitched(const Player& p) override { lines.push_back("master " + std::to_string(p.actorNumber)); }
    void OnDisconnected(DisconnectCause c) override { cause = c; }
    void OnEvent(const RoomEvent& e) override { events.push_back(e); }
    void OnLoadScene(const std::string& s) override { lines.push_back("scene " + s); }
};

class HubTest : public ::testing::Test {
protected:
    // The "app" here is the same name Connect passes as its first setting. Each client is given
    // the address of its device's log, so a Device must stay where it is.
    HubTest() : hub(Room::CoreSettings{{"app"}, 100, 500, 64}) {
        for (auto* d : {&a, &b}) {
            d->client = hub.CreateClient();
            d->client->AddListener(&d->log);
        }
    }
    struct Device {
        std::unique_ptr<HubRoomClient> client;
        Log log;
    };
    // Time is simulated: a frame adds 16 ms to now and nothing sleeps. The hub steps before the
    // clients poll, so what a client sends in its Poll waits for the hub's next step. The frame
    // counts in the tests depend on this order.
    void Frame() {
        now += 16;
        hub.Step(now);
        a.client->Poll(now);
        b.client->Poll(now);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Connect(Device& d) {
        AppSettings s{"app", "1", "hub", "", "", "", 100, 800};
        ASSERT_TRUE(d.client->ConnectUsingSettings(s));
        EXPECT_FALSE(d.client->ConnectUsingSettings(s));  // refused while under way
    }
    // Brings both devices into one room. a joins first, which makes it actor 1 and the master; b
    // becomes actor 2. The waits grow with the latency: 2, 2 and 2 frames at latency 0, but 11, 8
    // and 8 at latency 3. The final 2000 is the time-to-live in milliseconds for which a cut-off
    // player keeps its place.
    void Meet() {
        Connect(a);
        Connect(b);
        Frames(2 + 3 * latency);  // open, hello, welcome
        a.client->JoinOrCreateRoom("room", {true, true, 2, 2000});
        Frames(2 + 2 * latency);
        b.client->JoinOrCreateRoom("room", {true, true, 2, 2000});
        Frames(2 + 2 * latency);
        ASSERT_TRUE(b.client->InRoom());
        ASSERT_EQ(a.client->PlayerCount(), 2);
    }

    // Declared before the devices, so it is destroyed after the clients it created.
    RoomHub hub;
    Device a, b;
    std::int64_t now = 0;
    // Only sets how long Meet waits; a test that changes it must also pass it to SetLatencyFrames.
    int latency = 0;
};

TEST_F(HubTest, TheGameSequenceOfReports) {
    a.client->SetAutomaticallySyncScene(true);
    b.client->SetAutomaticallySyncScene(true);
    Meet();
    // Only a is told of an arrival: b finds a already in the room and gets no "entered 1".
    EXPECT_EQ(a.log.lines, (std::vector<std::string>{"master", "created", "joined", "entered 2"}));
    EXPECT_EQ(b.log.lines, (std::vector<std::string>{"master", "joined"}));
    a.client->LoadSceneForAll("ZorvaniLudo");
    EXPECT_EQ(a.log.lines.size(), 4u);  // nothing is reported outside Poll
    Frames(2);
    EXPECT_EQ(a.log.lines.back(), "scene ZorvaniLudo");
    EXPECT_EQ(b.log.lines.back(), "scene ZorvaniLudo");

    b.client->LeaveRoom();
    Frames(2);
    EXPECT_EQ(a.log.lines.back(), "left 2");
    // The second "master" shows that leaving a room brings the client back to the master server,
    // ready for another join.
    EXPECT_EQ(b.log.lines, (std::vector<std::string>{"master", "joined", "scene ZorvaniLudo", "left room", "master"}));
}

TEST_F(HubTest, LatencyIsCountedInFrames) {
    latency = 3;
    hub.SetLatencyFrames(latency);
    Meet();
    a.client->RaiseEvent(1, RoomArray{RoomValue(5)});
    // Sent at the next Poll, then the latency each way.
    Frames(2 * latency);
    // At latency 3 the event is still on its way after six frames and arrives with the seventh, so
    // the delay is pinned from both sides.
    EXPECT_TRUE(b.log.events.empty());
    Frame();
    ASSERT_EQ(b.log.events.size(), 1u);
    EXPECT_EQ(b.log.events[0].senderActor, 1);
}

TEST_F(HubTest, MasterHandOverIsReportedToBoth) {
    Meet();
    // The call is accepted at once but takes effect only in later frames, so on the next line b is
    // still refused.
    ASSERT_TRUE(a.client->SetMasterClient(2));
    EXPECT_FALSE(b.client->SetMasterClient(1));  // not the master (yet)
    Frames(2);
    EXPECT_TRUE(b.client->IsMasterClient());
    EXPECT_EQ(a.log.lines.back(), "master 2");
    EXPECT_EQ(b.log.lines.back(), "master 2");
}

// One row of the table: `cut` ends b's connection, either through the hub or through the client
// itself, and `expected` is the cause b must then report.
struct CutCase {
    const char* name;
    std::function<void(RoomHub&, HubRoomClient&)> cut;
    DisconnectCause expected;
};

class CutTable : public HubTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTable, EachCauseCanBeProduced) {
    Meet();
    GetParam().cut(hub, *b.client);
    // 80 * 16 = 1280 ms is also short of the 2000 ms time-to-live, so b is still listed, and the
    // FindPlayer(2) below has a player to return.
    Frames(80);  // 1.3 s: past both time-outs
    EXPECT_EQ(b.log.cause, GetParam().expected);
    EXPECT_EQ(b.client->State(), ClientState::Disconnected);
    EXPECT_FALSE(b.client->IsConnected());
    EXPECT_EQ(a.log.cause, DisconnectCause::None);
    // The other player saw b go inactive (time-to-live 2 s).
    EXPECT_TRUE(a.client->FindPlayer(2)->isInactive);
    EXPECT_TRUE(a.client->IsMasterClient());
}

// Silent and Deaf share one expected cause; the other four rows have one each. The last argument
// names each test after its row, so row names must be unique and fit for a test name.
INSTANTIATE_TEST_SUITE_P(Hub, CutTable, ::testing::Values(
    CutCase{"Silent", [](RoomHub& h, HubRoomClient& c) { h.Cut(c, CutMode::Silent); }, DisconnectCause::ServerTimeout},
    CutCase{"Deaf", [](RoomHub& h, HubRoomClient& c) { h.Cut(c, CutMode::Deaf); }, DisconnectCause::ServerTimeout},
    CutCase{"Mute", [](RoomHub& h, HubRoomClient& c) { h.Cut(c, CutMode::Mute); }, DisconnectCause::ClientTimeout},
    CutCase{"Break", [](RoomHub& h, HubRoomClient& c) { h.Cut(c, CutMode::Break); }, DisconnectCause::Exception},
    CutCase{"Kick", [](RoomHub& h, HubRoomClient& c) { h.Kick(c); }, DisconnectCause::DisconnectByServer},
    CutCase{"ByClient", [](RoomHub&, HubRoomClient& c) { c.Disconnect(); }, DisconnectCause::DisconnectByClient}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubTest, ReconnectAndRejoinRestoresTheActor) {
    Meet();
    hub.Cut(*b.client, CutMode::Silent);
    // b times out within these 1280 ms, but its place is held for 2000 ms, so the rejoin can still
    // get actor 2 back.
    Frames(80);
    ASSERT_EQ(b.log.cause, DisconnectCause::ServerTimeout);
    ASSERT_TRUE(b.client->ReconnectAndRejoin());
    Frames(4);
    ASSERT_TRUE(b.client->InRoom());
    EXPECT_EQ(b.client->LocalActorNumber(), 2);
    EXPECT_FALSE(a.client->FindPlayer(2)->isInactive);
}

}  // namespace
}  // namespace Ludo::Net
