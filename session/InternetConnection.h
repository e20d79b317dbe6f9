#pragma once
// The connectivity monitor: once a second it reads the device's network reachability. When
// the network goes it opens the disconnection panel; when it returns while that panel is up
// it closes the panel and restarts what the scene needs: the loader's routing in "Login",
// a reconnection to the room service elsewhere. Once disconnection recovery has taken the
// panel over (state Disconnected) it does nothing. One per device, kept across scenes.
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class NetworkConnection;

class InternetConnection : public Runtime::Behaviour {
public:
    enum class InternetState { Disconnected = 0, NoInternet = 1, Internet = 2 };
    static inline Runtime::DeviceValue<InternetState> internetState{InternetState::Internet};
    static inline Runtime::DeviceValue<Runtime::Handle<InternetConnection>> instance;

    Runtime::Handle<NetworkConnection> networkConnection;
    Runtime::Handle<Runtime::Button> CheckNetwork_Btn;

    void Check();
    void Retry();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool NetworkUp() const;
    void CloseAndReconnect();
};

}  // namespace Com::Zorvani::Pavrelo
