#include "engine/GameConstants.h"

#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

int StoredAvatar() { return Runtime::SettingsStore::Device().GetInt("Avatar", 1); }

}  // namespace Com::Zorvani::Pavrelo
