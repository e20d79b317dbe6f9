#include "app/GameParts.h"

#include <filesystem>

#include "account/SessionTokens.h"
#include "backend/DeploymentSettings.h"
#include "engine/outcome/BackendMatchReports.h"
#include "engine/resume/MatchJournal.h"
#include "scenes/AppScenes.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Ludo::GameParts {

void RegisterScenes() {
    Com::Zorvani::Pavrelo::Scenes::RegisterMatchScene();
    Com::Zorvani::Pavrelo::Scenes::RegisterAppScenes();
}

void BeforeFirstScene() { Com::Zorvani::Pavrelo::SessionTokens::MoveOutOfSettings(); }

void InstallForDevice() {
    using namespace Com::Zorvani::Pavrelo;
    BackendMatchReports::InstallForDevice();
    // The match's journal is kept in the data folder: an app stopped in a match takes it up again.
    const std::string& data = DeploymentSettings::Current().persistentDataPath;
    if (!data.empty()) MatchJournal::Device().UseFile(std::filesystem::path(data) / "match-journal");
}

}  // namespace Ludo::GameParts
