#pragma once
// What a lost connection to the room service means. In a live match a server time-out
// cancels the match, a client time-out loses it, and any other cause ends it as an internet
// disconnection on the result panel; outside a live match the disconnection panel opens,
// with a retry and a button that closes the app, and goes again once the connection is back.
// It never reconnects: the session controller's connection check and the connectivity
// monitor (the panel's retry) do. One per device, kept across scenes.
#include "net/room/RoomService.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

class NetworkConnection;

class DisconnectionRecovery : public Runtime::Behaviour, private Ludo::Net::RoomServiceListener {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<DisconnectionRecovery>> instance;

    Runtime::Handle<NetworkConnection> networkConnection;
    Ludo::Net::DisconnectCause lastDisconnectCause = Ludo::Net::DisconnectCause::None;

    // Each connection to the master server.
    void ConnectionStarted();
    // The room service reported a disconnection.
    void OnDisconnected(Ludo::Net::DisconnectCause cause) override;
    void OnConnectedToMaster() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void HandleDisconnection();
    bool listening_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
