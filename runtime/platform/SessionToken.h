#pragma once
#include <string>

#include "runtime/core/DeviceState.h"

namespace Runtime {

// The signed-in player's bearer token ("Bearer <token>", "" while signed out): the one copy
// in memory that the game's state and the backend client share, so a sign-out that clears
// it leaves no second copy behind. One per device.
inline std::string& SessionToken() {
    static DeviceValue<std::string> token;
    return token.Value();
}

}  // namespace Runtime
