#include "engine/GameConstants.h"

#include "runtime/core/DeviceState.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

int StoredAvatar() { return Runtime::SettingsStore::Device().GetInt("Avatar", 1); }

GameConstants& GameConstants::Current() { return Runtime::DeviceState::Of<GameConstants>(); }

void GameConstants::HoldHostMessage(const std::string& jwt, const std::string& contest) {
    jwtToken = jwt;
    contestId = contest;
    hostMessageHeld = true;
}

}  // namespace Com::Zorvani::Pavrelo
