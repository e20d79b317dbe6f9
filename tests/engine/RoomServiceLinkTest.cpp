// The match's room link over the room service client, on two lockstep devices joined
// through the in-process hub (the server's own core and codec).
#include <gtest/gtest.h>

#include <memory>

#include "engine/RoomServiceLink.h"
#include "net/room/RoomHub.h"
#include "runtime/testing/Lockstep.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Ludo;

// Joins two devices to one room and checks roles, event delivery and leaving, each through the
// link that is current on that device.
TEST(RoomServiceLink, EventsReachTheOtherDeviceDuringItsFrameWithTheSender) {
    Net::RoomHub hub(Room::CoreSettings{{"ludo-quorra"}, 1000, 10000, 64});
    Runtime::Lockstep devices(2);
    std::unique_ptr<Net::HubRoomClient> clients[2] = {hub.CreateClient(), hub.CreateClient()};
    std::unique_ptr<RoomServiceLink> links[2];
    std::vector<std::pair<int, std::int32_t>> received[2];  // (code, sender)
    std::vector<std::int32_t> firstValue;

    // RoomLink::Current() is looked up per device, so each link is created and installed while its
    // own device runs.
    devices.RunOnEach([&](int i) {
        links[i] = std::make_unique<RoomServiceLink>(*clients[i]);
        RoomLink::SetCurrent(links[i].get());
        links[i]->PollEachFrame();
        links[i]->onEvent.AddListener([&, i](const ReceivedEvent& e) {
            received[i].push_back({e.code, e.senderActor});
            // Only an array that starts with an integer adds a value. The second event carries a
            // player reference, so firstValue ends as just 6.
            if (auto* arr = std::get_if<Room::RoomArray>(&e.content->data); arr && !arr->empty())
                if (auto* v = std::get_if<std::int32_t>(&(*arr)[0].data)) firstValue.push_back(*v);
        });
    });
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            // The hub steps first, on the devices' clock in milliseconds, so what it passes on is
            // ready for the frame that follows.
            hub.Step(static_cast<std::int64_t>(devices.Time() * 1000));
            devices.Step();
        }
    };
    Net::AppSettings settings{"ludo-quorra", "1.0", "hub", "local", "", "", 1000, 10000};
    // The devices join one after the other, with frames between, so device 0 is actor 1 and
    // master, and device 1 is actor 2.
    for (int i = 0; i < 2; ++i) {
        devices.Run(i, [&] { ASSERT_TRUE(clients[i]->ConnectUsingSettings(settings)); });
        frames(5);
        devices.Run(i, [&] { ASSERT_TRUE(clients[i]->JoinOrCreateRoom("ZV-contest", {false, true, 2, 60000})); });
        frames(5);
    }
    bool inRoom[2], master[2];
    std::optional<std::int32_t> next[2];
    devices.RunOnEach([&](int i) {
        inRoom[i] = RoomLink::Current()->InRoom();
        master[i] = RoomLink::Current()->IsMasterClient();
        next[i] = RoomLink::Current()->NextPlayer(RoomLink::Current()->LocalActorNumber());
    });
    ASSERT_TRUE(inRoom[0] && inRoom[1]);
    EXPECT_TRUE(master[0]);
    EXPECT_FALSE(master[1]);
    // With two players the order wraps round: 1 is followed by 2, and 2 by 1.
    EXPECT_EQ(next[0], 2);
    EXPECT_EQ(next[1], 1);

    devices.Run(0, [&] {
        Room::RoomArray dice{Room::RoomValue{std::int32_t{6}}};
        EXPECT_TRUE(RoomLink::Current()->RaiseEvent(1, Room::RoomValue{dice}));
        EXPECT_TRUE(RoomLink::Current()->RaiseEvent(3, Room::RoomValue{Room::PlayerRef{2}}));
    });
    frames(5);
    EXPECT_EQ(received[1], (std::vector<std::pair<int, std::int32_t>>{{1, 1}, {3, 1}}));
    EXPECT_TRUE(received[0].empty()) << "the sender never gets its own events";
    EXPECT_EQ(firstValue, std::vector<std::int32_t>{6});

    devices.Run(1, [&] { RoomLink::Current()->LeaveRoom(); });
    frames(5);
    // Leaving must affect only the device that left.
    devices.RunOnEach([&](int i) { inRoom[i] = RoomLink::Current()->InRoom(); });
    EXPECT_TRUE(inRoom[0]);
    EXPECT_FALSE(inRoom[1]);

    // Each link was built on a reference to its client, so the links go first.
    devices.RunOnEach([&](int i) { links[i].reset(); });
    devices.RunOnEach([&](int i) { clients[i].reset(); });
}
