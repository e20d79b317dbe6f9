/*
 * Drives real WsRoomClient instances from the test's own thread. A Device pairs a client with the
 * Log that listens to it and starts connecting in its constructor. From then on the tests advance
 * the clients through PollUntil, which polls each device and checks a condition, usually one over
 * the logs and the client's state. MeetIn builds on this to bring two devices into one room in a
 * known order.
 */
#pragma once
// Room clients for tests against real servers: the real client library with a
// listener that records what it reports.
#include "net/room/WsRoomClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Ludo::Room::Testing {

using namespace Ludo::Net;

// Monotonic, so a change of the wall clock cannot shorten or stretch a wait. The values only mean
// something relative to each other.
inline std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Records what a client reports.
struct Log : RoomServiceListener {
    std::vector<std::string> lines;
    std::vector<RoomEvent> events;
    std::vector<std::string> scenes;
    std::vector<ErrorCode> joinFailures;
    DisconnectCause cause = DisconnectCause::None;
    // Nothing in Log clears these, not even a disconnect, so a test that waits for a second join
    // must reset joined itself.
    bool master = false, joined = false;
    void OnConnectedToMaster() override { master = true; lines.push_back("master"); }
    void OnJoinedRoom() override { joined = true; lines.push_back("joined"); }
    void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const Player& p) override { lines.push_back("left " + std::to_string(p.actorNumber)); }
    void OnPlayerActivityChanged(const Player& p) override {
        lines.push_back((p.isInactive ? "inactive " : "active ") + std::to_string(p.actorNumber));
    }
    void OnDisconnected(DisconnectCause c) override { cause = c; lines.push_back(std::string("disconnected ") + ToString(c)); }
    void OnEvent(const RoomEvent& e) override { events.push_back(e); }
    void OnJoinRoomFailed(ErrorCode code, const std::string&) override { joinFailures.push_back(code); }
    void OnLoadScene(const std::string& s) override { scenes.push_back(s); }
    // Compares whole lines: "left 1" does not match "left 12".
    bool Saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

struct Device {
    WsRoomClient client;
    Log log;
    explicit Device(const std::string& address, std::int32_t timeoutMs = 10000, std::string appId = "test") {
        // The client gets a pointer to log, so a Device has to stay where it was built.
        client.AddListener(&log);
        AppSettings s;
        s.appId = std::move(appId);
        s.appVersion = "1";
        s.serverAddress = address;
        // Below the 400 and 600 ms time-outs some tests give the server, so a client that is being
        // polled does not count as silent.
        s.pingIntervalMs = 200;
        s.timeoutMs = timeoutMs;
        client.ConnectUsingSettings(s);
    }
};

// done runs once after each round of polls, so it may also do work, such as sending events in
// bursts.
inline bool PollUntil(std::vector<Device*> devices, const std::function<bool()>& done, int limitMs = 5000) {
    auto until = NowMs() + limitMs;
    while (NowMs() < until) {
        for (auto* d : devices) d->client.Poll(NowMs());
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Two devices in one room, the first the creator.
inline void MeetIn(Device& a, Device& b, const std::string& room, RoomOptions options = {true, true, 2, 0}) {
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.log.master && b.log.master; }));
    a.client.JoinOrCreateRoom(room, options);
    // b joins only once a is in. That makes a actor 1 and b actor 2, the numbers the tests spell
    // out.
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.log.joined; }));
    b.client.JoinOrCreateRoom(room, options);
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.joined && a.client.PlayerCount() == 2; }));
}

}  // namespace Ludo::Room::Testing
