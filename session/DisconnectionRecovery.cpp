/*
 * Turns a report from the room service into an outcome for the match or into the disconnection
 * panel. OnDisconnected sends time-outs to the live match and other causes to HandleDisconnection,
 * which picks the result panel for an undecided match and the disconnection panel otherwise.
 * InternetConnection::internetState is shared with the connectivity check: Disconnected marks the
 * panel as opened here, and OnConnectedToMaster closes it again.
 */
#include "session/DisconnectionRecovery.h"

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "session/InternetConnection.h"
#include "session/NetworkConnection.h"
#include "session/SessionRoom.h"

namespace Com::Zorvani::Pavrelo {

using Ludo::Net::DisconnectCause;

namespace {
constexpr const char* MatchScene = "ZorvaniLudo";

// Null outside the match scene, and possibly null within it, so callers test the pointer. It does
// not tell whether the match is still open.
GameController* LiveMatch() {
    if (Runtime::World::Current().ActiveSceneName() != MatchScene) return nullptr;
    return GameController::GC;
}

// Only a win or a loss counts. After InternetDisconnection a further lost connection opens the
// result panel again, whereas the client time-out below asks for None and then does nothing.
bool Decided() {
    auto s = GameController::gameResultState;
    return s == GameResultState::Win || s == GameResultState::Loss;
}
}  // namespace

// The first instance stays and a later one destroys its own node. The instance test in OnEnable
// keeps such a duplicate from listening to the service.
void DisconnectionRecovery::Awake() {
    if (instance && instance.Get() != this) {
        node().Destroy();
        return;
    }
    instance = Runtime::Handle<DisconnectionRecovery>(this);
}

void DisconnectionRecovery::OnEnable() {
    if (instance.Get() != this || listening_) return;
    SessionRoom::Current().Service().AddListener(this);
    listening_ = true;
}

// The flag falls even when the room is already gone, so a later OnEnable can register again.
void DisconnectionRecovery::OnDisable() {
    if (listening_ && SessionRoom::Exists()) SessionRoom::Current().Service().RemoveListener(this);
    listening_ = false;
}

void DisconnectionRecovery::OnDestroy() {
    // A duplicate being destroyed must not clear the handle of the instance that stays.
    if (instance.Get() == this) instance.Reset();
}

// Until this has been called, a disconnection outside an undecided match opens no panel.
void DisconnectionRecovery::ConnectionStarted() { GameConstants::Current().isInConnection = true; }

void DisconnectionRecovery::OnDisconnected(DisconnectCause cause) {
    lastDisconnectCause = cause;
    // A lost room connection is worth a warning in every build: it decides how a match ends.
    const std::string line = std::string("DisconnectionRecovery :: ") + Ludo::Net::ToString(cause);
    if (cause == DisconnectCause::DisconnectByClient) Runtime::Log::Info(line);
    else Runtime::Log::Warn(line);
    // If the service is in another state by now, the cause has been kept and logged, but neither
    // the match nor a panel is touched.
    if (SessionRoom::Current().Service().State() != Ludo::Net::ClientState::Disconnected) return;
    GameController* match = LiveMatch();
    switch (cause) {
        case DisconnectCause::ServerTimeout:
            if (match) match->CancelCurrentGame();  // guarded there once the match is decided
            break;
        case DisconnectCause::ClientTimeout:
            // A match already decided keeps its result: a loss reported now would contradict it.
            if (match && GameController::gameResultState == GameResultState::None)
                match->SendGameLossAPI(false, GameConstants::ResultType_7);
            break;
        default:
            HandleDisconnection();
            break;
    }
}

void DisconnectionRecovery::HandleDisconnection() {
    if (GameController* match = LiveMatch(); match && !Decided()) {
        GameController::gameResultState = GameResultState::InternetDisconnection;
        if (match->panels) match->panels->EnableResultPanel(GameResultState::InternetDisconnection, "");
        // An undecided match gets the result panel alone. A decided one falls through and can get
        // the disconnection panel.
        return;
    }
    if (!GameConstants::Current().isInConnection) return;
    if (auto* panel = networkConnection.Get()) {
        // With this state set, InternetConnection::Check leaves the panel alone, so it stays until
        // the master server is reached or the player retries.
        InternetConnection::internetState = InternetConnection::InternetState::Disconnected;
        panel->EnableDisconnection(GameConstants::Disconnection);
    }
}

// The connection is back (the session's check every second, or the panel's retry): the
// panel this recovery opened goes.
void DisconnectionRecovery::OnConnectedToMaster() {
    if (InternetConnection::internetState != InternetConnection::InternetState::Disconnected) return;
    // Reset even when the panel is gone or hidden; otherwise the connectivity check would stay
    // idle.
    InternetConnection::internetState = InternetConnection::InternetState::Internet;
    if (auto* panel = networkConnection.Get(); panel && panel->IsShown()) {
        if (panel->BlackPanel) panel->BlackPanel->SetActive(false);
        panel->PopOut();
    }
}

}  // namespace Com::Zorvani::Pavrelo
