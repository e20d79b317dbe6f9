/*
 * Drives a RoomCore without sockets or real time: a test calls the core directly, and whatever the
 * core sends or closes is kept per session for the test to look at. Time stands still until
 * Advance moves it, since each call is handed the fixture's own clock.
 */
#pragma once
// A room core with a recording output and a hand-driven clock.
#include "roomprotocol/Codec.h"
#include "roomserver/core/RoomCore.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

namespace Ludo::Room::Testing {

struct Recorder : CoreOutput {
    std::map<SessionId, std::vector<ServerMessage>> sent;
    std::map<SessionId, ErrorCode> closed;
    std::deque<std::string> owned;  // event contents outlive the call (stable addresses)

    void Send(SessionId s, const ServerMessage& m) override {
        if (auto* e = std::get_if<Out::Event>(&m)) {
            owned.emplace_back(e->content);
            sent[s].push_back(Out::Event{e->code, e->sender, owned.back()});
            return;
        }
        sent[s].push_back(m);
    }
    void Close(SessionId s, ErrorCode why) override { closed[s] = why; }
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() : core(CoreSettings{{"app"}, 1000, 10000, 64}, out) {}

    // Forgets the answer to the greeting, so a test sees only what comes later.
    SessionId Hello(const std::string& user = "") {
        SessionId s = core.Open(now);
        core.Receive(s, In::Hello{"app", "1", user, user}, now);
        out.sent[s].clear();
        return s;
    }
    SessionId InRoom(const std::string& room, RoomOptions options = {true, true, 2, 0}) {
        SessionId s = Hello();
        core.Receive(s, In::JoinOrCreateRoom{room, options}, now);
        return s;
    }
    // One jump is one tick, however long.
    void Advance(std::int64_t ms) {
        now += ms;
        core.Tick(now);
    }
    // Keeps the order of sending.
    template <class T> std::vector<T> Got(SessionId s) {
        std::vector<T> found;
        for (auto& m : out.sent[s])
            if (auto* t = std::get_if<T>(&m)) found.push_back(*t);
        return found;
    }
    template <class T> std::optional<T> Last(SessionId s) {
        auto all = Got<T>(s);
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    // The value travels as an array of one: 3 arrives as [3].
    void Event(SessionId s, std::uint8_t code, std::int32_t value) {
        std::string bytes;
        EncodeValue(RoomArray{RoomValue(value)}, bytes);
        core.Receive(s, In::RaiseEvent{code, bytes}, now);
    }

    // Declared before the core, which is constructed with a reference to it.
    Recorder out;
    RoomCore core;
    std::int64_t now = 1000;
};

}  // namespace Ludo::Room::Testing
