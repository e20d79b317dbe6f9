#pragma once
// The two devices of a contest on the real room service: each its own client of the room
// server, joined to the contest's room with the options the session's room making uses.
// Device 0 joins first, so it is the room's master client and has the first turn. Once
// joined, each client becomes its device's session room: polled every frame on the real
// clock and the match's link to the room.
#include <array>
#include <memory>
#include <string>

#include "net/room/RoomService.h"
#include "tools/ludo-sim/ContestFile.h"

namespace Ludo::Sim {

struct RoomServer {
    std::string address;  // ws://host:port (loopback only) or wss://host:port
    std::string appId;
    std::string pin;  // wss://: hex of the server certificate's public key; empty: the system's roots
};

class ContestRoom {
public:
    ContestRoom();
    ~ContestRoom();

    // Connects both devices' clients and joins them to the contest's room, both seeing the
    // other; false, with the reason, when the server refuses or the time runs out.
    bool Join(const RoomServer& server, const ContestRecord& contest, double seconds, std::string& error);

    // On the device's own thread before its scene loads: its client becomes its session room.
    void Install(int device);
    // On the device's own thread once its world is gone: leaves the room, says goodbye to
    // the server and ends the client.
    static void Leave();

private:
    std::array<std::unique_ptr<Net::RoomService>, 2> clients_;
};

}  // namespace Ludo::Sim
