/*
 * Gives each device its own set of game state and lets a host message replace the session's token
 * and contest.
 */
#include "engine/GameConstants.h"

#include "engine/outcome/ContestExit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

int StoredAvatar() { return Runtime::SettingsStore::Device().GetInt("Avatar", 1); }

GameConstants& GameConstants::Current() { return Runtime::DeviceState::Of<GameConstants>(); }

void GameConstants::HoldHostMessage(const std::string& jwt, const std::string& contest) {
    // jwtToken is a reference, so this writes the device's shared session token.
    jwtToken = jwt;
    ContestExit::Forget();  // the host's contest is played from now on
    contestId = contest;
    hostMessageHeld = true;
}

}  // namespace Com::Zorvani::Pavrelo
