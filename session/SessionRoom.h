#pragma once
// The device's connection to the realtime room service. It outlives every scene: the home
// scene's session controller makes the room and the match scene plays in it. One per
// device: the first use makes it over WebSocket to the deployment's room server; tests
// install a client of the in-process hub instead.
//
// The service is polled at the start of every frame on a real-time clock, so heartbeats and
// time-outs keep real time however fast the game clock runs. The match talks to it through
// RoomLink::Current(), which this object sets. A scene the master client loads for the room
// is loaded here, on every device of the room. While a contest's match is played here, the
// device's seat in the room is kept in the secret store (RoomRejoin.h), and forgotten, with
// the match's journal, when the room is left.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/RoomServiceLink.h"
#include "net/room/RoomService.h"
#include "runtime/core/World.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

class SessionRoom final : private Ludo::Net::RoomServiceListener {
public:
    using ClockMs = std::function<std::int64_t()>;

    // This device's room; made over WebSocket on first use.
    static SessionRoom& Current();
    static bool Exists();
    // Replaces this device's room with one over `service` (on the device's thread). An
    // empty clock means real time.
    static SessionRoom& Install(std::unique_ptr<Ludo::Net::RoomService> service, ClockMs clockMs = {});
    // Ends this device's room. The match scene listens to the room while it lives: end the
    // device's world first.
    static void Reset();

    ~SessionRoom() override;
    SessionRoom(const SessionRoom&) = delete;
    SessionRoom& operator=(const SessionRoom&) = delete;

    Ludo::Net::RoomService& Service() { return *service_; }
    // The network's clock: real time in the app however fast the game clock runs.
    std::int64_t NowMs() const { return clockMs_(); }
    // A routine's wait of `seconds` on the network's clock (time-outs of replies).
    static Runtime::WaitUntil WaitNetworkSeconds(double seconds);
    // The room service's application settings from the deployment.
    static Ludo::Net::AppSettings Settings();

private:
    SessionRoom(std::unique_ptr<Ludo::Net::RoomService> service, ClockMs clockMs);
    void OnLoadScene(const std::string& scene) override;
    void OnLeftRoom() override;
    void ForgetSeat();

    std::unique_ptr<Ludo::Net::RoomService> service_;
    std::unique_ptr<RoomServiceLink> link_;
    ClockMs clockMs_;
    Runtime::World* world_ = nullptr;
    Runtime::Handle<Runtime::Node> worldRoot_;  // empty once the device's world is gone
    Runtime::World::HookId pollHook_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
