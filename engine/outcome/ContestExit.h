#pragma once
// Where the player goes once a contest is over or left. A contest the host app handed over
// ends with the game: the app closes and the host takes the player back. A contest the
// backend's matchmaking made for a standalone player ends on the home screen, where the
// next one can be asked for; the device forgets it on the way.
#include <string>

#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

class ContestExit {
public:
    ContestExit() = delete;

    // The backend matched this device into `contestId`: it is played as a host's would be.
    static void HoldMatched(const std::string& contestId);
    // Whether the contest held now came from the matchmaking (and not from the host).
    static bool Matched();
    // A contest the host handed over is held.
    static bool Hosted();
    // Leaves the contest: back to "HomeScene" for a matched one (the contest forgotten),
    // otherwise the app closes (`tellHost`: the host is asked to take over as well).
    static void Leave(bool tellHost);
    // The device no longer holds a matched contest (a new one, or a fresh device).
    static void Forget();

private:
    static inline Runtime::DeviceValue<bool> matched_{false};
};

}  // namespace Com::Zorvani::Pavrelo
