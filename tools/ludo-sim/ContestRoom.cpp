/*
 * Brings two room clients into one contest room and hands each to its device. Join connects and
 * joins them one after the other on the calling thread, polling by hand because no session drives
 * the clients yet. Install then moves a client into the session room of the device that calls it,
 * and Leave later closes that session room, so the order is Join, Install, Leave.
 */
#include "tools/ludo-sim/ContestRoom.h"

#include <chrono>
#include <functional>
#include <thread>

#include "net/room/WsRoomClient.h"
#include "session/ServerConnect.h"
#include "session/SessionRoom.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

namespace {

// Milliseconds on the steady clock. The starting point is arbitrary, so values are good only for
// deadlines and differences, and for the clients' Poll, which gets the same clock throughout.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Polls the clients until `done` holds; false once a client is disconnected or the
// deadline passes.
bool PollUntil(std::array<std::unique_ptr<Net::RoomService>, 2>& clients, int count, std::int64_t deadlineMs,
               const std::function<bool()>& done) {
    // Only the first count clients are touched, since the second doesn't exist while the first is
    // joining. Later the first is still polled while the second connects, so its connection keeps
    // being served. The condition is tested before disconnection and deadline, so success on the
    // last poll still counts.
    for (;;) {
        for (int d = 0; d < count; ++d) clients[d]->Poll(NowMs());
        if (done()) return true;
        for (int d = 0; d < count; ++d)
            if (clients[d]->State() == Net::ClientState::Disconnected) return false;
        if (NowMs() >= deadlineMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string Cause(const Net::RoomService& client) {
    return client.State() == Net::ClientState::Disconnected ? std::string(" (") + Net::ToString(client.LastDisconnectCause()) + ")"
                                                             : std::string(" (timed out)");
}

}  // namespace

ContestRoom::ContestRoom() = default;
ContestRoom::~ContestRoom() = default;

bool ContestRoom::Join(const RoomServer& server, const ContestRecord& contest, double seconds, std::string& error) {
    // One deadline covers every wait in this call: with 30 seconds given and 12 used by device 0,
    // 18 are left for device 1 and for the two to see each other.
    const std::int64_t deadline = NowMs() + static_cast<std::int64_t>(seconds * 1000);
    const Net::RoomOptions options{true, true, 2, ServerConnect::PlayerTtlMs};
    for (int d = 0; d < 2; ++d) {
        clients_[d] = std::make_unique<Net::WsRoomClient>();
        Net::AppSettings settings;
        settings.appId = server.appId;
        settings.serverAddress = server.address;
        settings.pinnedKey = server.pin;
        settings.fixedRegion = ServerConnect::Region;
        settings.userId = contest.players[d].userId;
        settings.nickName = contest.players[d].name;
        Net::RoomService& client = *clients_[d];
        if (!client.ConnectUsingSettings(settings)) {
            error = "the room client refused the address";
            return false;
        }
        if (!PollUntil(clients_, d + 1, deadline, [&] { return client.State() == Net::ClientState::ConnectedToMaster; })) {
            error = "device " + std::to_string(d) + " did not reach the room server" + Cause(client);
            return false;
        }
        // A room server that guards contest rooms admits the ticket's holder only.
        client.SetJoinTicket(contest.roomName, contest.players[d].ticket);
        // The wait starts only if the client accepted the request; a refusal ends the join at
        // once.
        if (!client.JoinOrCreateRoom(contest.roomName, options) ||
            !PollUntil(clients_, d + 1, deadline, [&] { return client.InRoom(); })) {
            error = "device " + std::to_string(d) + " did not join room " + contest.roomName + Cause(client);
            return false;
        }
    }
    // Each client learns of the other through its own polling, so one of them seeing two players
    // does not prove that the other does.
    if (!PollUntil(clients_, 2, deadline, [&] { return clients_[0]->PlayerCount() == 2 && clients_[1]->PlayerCount() == 2; })) {
        error = "the devices of room " + contest.roomName + " did not see each other" + Cause(*clients_[0]);
        return false;
    }
    // Device 0 was in the room before device 1 began to connect, so it is the master client of a
    // room it created. If it isn't, the room existed before and the first turn would not be device
    // 0's.
    if (!clients_[0]->IsMasterClient()) {
        error = "room " + contest.roomName + " was not new: device 0 is not its master client";
        return false;
    }
    return true;
}

// The client is moved out and its slot is left null, so this works once per device after a
// successful Join.
void ContestRoom::Install(int device) { SessionRoom::Install(std::move(clients_[device])); }

// Does nothing on a device that has no session room, for example when it was never installed.
void ContestRoom::Leave() {
    if (!SessionRoom::Exists()) return;
    Net::RoomService& client = SessionRoom::Current().Service();
    if (client.LeaveRoom()) {
        // Waits at most 2 seconds for the leave to finish, then disconnects whether or not it did,
        // so a silent server can't hold up the end of a run.
        const std::int64_t deadline = NowMs() + 2000;
        while (client.State() == Net::ClientState::Leaving && NowMs() < deadline) {
            client.Poll(NowMs());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    client.Disconnect();
    // Gives the client one more turn after Disconnect, before Reset ends the session room.
    client.Poll(NowMs());
    SessionRoom::Reset();
}

}  // namespace Ludo::Sim
