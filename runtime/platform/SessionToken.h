#pragma once
#include <string>

namespace Runtime {

// The signed-in player's bearer token ("Bearer <token>", "" while signed out): the one copy
// in memory that the game's state and the backend client share, so a sign-out that clears
// it leaves no second copy behind. Device-scoped.
inline std::string& SessionToken() {
    static thread_local std::string token;
    return token;
}

}  // namespace Runtime
