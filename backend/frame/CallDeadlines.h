#pragma once
// How long each call of the endpoint catalogue may take, connecting and the whole reply
// included. A call with no reply by then ends TimedOut: nothing waits on the backend for ever,
// and no screen needs a give-up timer of its own.
#include <chrono>

#include "backend/frame/WebServiceTypes.h"

namespace Com::Zorvani::Pavrelo::CallDeadlines {

using namespace std::chrono_literals;

// Every call not named below.
inline constexpr std::chrono::milliseconds Standard = 30s;

constexpr std::chrono::milliseconds Of(WebServiceType type) {
    switch (type) {
        case WebServiceType::WS_APP_UPGRADE: return 6s;    // the loader asks again after 1, 2 and 4 s
        case WebServiceType::WS_USER_PROFILE: return 15s;  // the session check before Play, Next and Join
        case WebServiceType::WS_VERIFY_USER: return 15s;   // asked again 5 s later while on the master server
        case WebServiceType::WS_LEADERRULES: return 10s;   // the loader over the information panel
        case WebServiceType::WS_GAME_STATUS: return 10s;   // the player waits behind the pause panel
        case WebServiceType::WS_ZVResult: return 20s;      // one attempt; the upload is sent again
        case WebServiceType::WS_MATCH_QUICK:
        case WebServiceType::WS_MATCH_CREATE_ROOM:
        case WebServiceType::WS_MATCH_JOIN_ROOM:
        case WebServiceType::WS_MATCH_LEAVE: return 15s;  // the player waits under the loader
        case WebServiceType::WS_MATCH_SEAT: return 5s;    // asked once a second while the player waits
        default: return Standard;
    }
}

}  // namespace Com::Zorvani::Pavrelo::CallDeadlines
