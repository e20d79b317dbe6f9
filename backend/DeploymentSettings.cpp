/*
 * Gives each thread its own settings, so filling one leaves others untouched.
 */
#include "backend/DeploymentSettings.h"

namespace Com::Zorvani::Pavrelo {

DeploymentSettings& DeploymentSettings::Current() {
    static thread_local DeploymentSettings settings;
    return settings;
}

}  // namespace Com::Zorvani::Pavrelo
