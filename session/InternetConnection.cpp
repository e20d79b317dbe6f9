/*
 * Watches the device's network and opens or closes the disconnection panel to match. Check runs on
 * a timer and Retry on the button, and both end in CloseAndReconnect once a network is there.
 * While internetState is Disconnected the panel belongs to DisconnectionRecovery and the timer
 * keeps off it.
 */
#include "session/InternetConnection.h"

#include "account/LoaderScreen.h"
#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"
#include "session/NetworkConnection.h"
#include "session/ServerConnect.h"
#include "session/SessionRoom.h"

namespace Com::Zorvani::Pavrelo {

// The first instance stays; a later one removes its own node.
void InternetConnection::Awake() {
    if (instance && instance.Get() != this) {
        node().Destroy();
        return;
    }
    instance = Runtime::Handle<InternetConnection>(this);
}

void InternetConnection::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void InternetConnection::Start() {
    internetState = InternetState::Internet;
    // The first check comes after one second, then one each second.
    InvokeRepeating("Check", [this] { Check(); }, 1, 1);
    if (CheckNetwork_Btn) CheckNetwork_Btn->onClick.AddListener([this] { Retry(); });
}

bool InternetConnection::NetworkUp() const {
    // Mobile data counts as a network.
    return Runtime::Platform::Network().Current() != Runtime::Platform::Reachability::NotReachable;
}

// Acts in two cases, both with the state not Disconnected: network down with no panel showing
// opens it, and network up with the panel showing closes it and reconnects.
void InternetConnection::Check() {
    NetworkConnection* panel = networkConnection.Get();
    const bool shown = panel && panel->IsShown();
    if (!NetworkUp()) {
        if (shown || internetState == InternetState::Disconnected) return;
        if (panel) panel->EnableDisconnection(GameConstants::Disconnection);
        return;
    }
    if (!shown || internetState == InternetState::Disconnected) return;
    CloseAndReconnect();
}

void InternetConnection::CloseAndReconnect() {
    if (NetworkConnection* panel = networkConnection.Get()) {
        if (panel->BlackPanel) panel->BlackPanel->SetActive(false);
        panel->PopOut();
    }
    // The login scene only has its loader stopped; no reconnection is started from there.
    if (Runtime::World::Current().ActiveSceneName() == "Login") {
        if (auto* loader = LoaderScreen::Instance().Get()) loader->StartLoadingScreen(false, "", "");
        return;
    }
    auto& service = SessionRoom::Current().Service();
    // If the room connection survived the network gap, closing the panel is enough and
    // ServerConnect is not called either.
    if (!service.IsConnected()) {
        Runtime::Log::Info("InternetConnection :: network back, reconnecting");
        service.ReconnectAndRejoin();
        if (ServerConnect::SC) ServerConnect::SC->Connect();
    }
}

// Without a network the panel stays (and opens, if it is not up). With one, the panel goes
// and the connection is tried again; if the room service still cannot be reached, its next
// disconnection opens the panel again.
void InternetConnection::Retry() {
    if (!NetworkUp()) {
        if (internetState != InternetState::Disconnected)
            if (auto* panel = networkConnection.Get()) panel->EnableDisconnection(GameConstants::Disconnection);
        return;
    }
    // Set before closing, so that the timer takes over again. Left at Disconnected, Check would
    // return early every second.
    internetState = InternetState::Internet;
    CloseAndReconnect();
}

}  // namespace Com::Zorvani::Pavrelo
