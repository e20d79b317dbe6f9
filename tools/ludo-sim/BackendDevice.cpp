/*
 * Points the current device at the backend of the given options: fills its deployment settings,
 * opens its store and installs the match reports.
 */
#include "tools/ludo-sim/BackendDevice.h"

#include "backend/DeploymentSettings.h"
#include "engine/outcome/BackendMatchReports.h"
#include "runtime/platform/SettingsStore.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

MatchBackend& ConnectDevice(const BackendOptions& options, const std::string& storeFile) {
    DeploymentSettings& deployment = DeploymentSettings::Current();
    deployment.apiRoot = options.apiRoot;
    deployment.clientKey = options.clientKey;
    deployment.pinnedKey = options.pin;
    Runtime::SettingsStore::Device().Open(storeFile);
    BackendMatchReports::InstallForDevice();
    // The install has to come first, since the current backend is dereferenced here.
    return *MatchBackend::Current();
}

}  // namespace Ludo::Sim
