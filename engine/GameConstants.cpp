#include "engine/GameConstants.h"

#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

int StoredAvatar() { return Runtime::SettingsStore::Device().GetInt("Avatar", 1); }

thread_local std::string& GameConstants::jwtToken = Runtime::SessionToken();

}  // namespace Com::Zorvani::Pavrelo
