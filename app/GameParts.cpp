/*
 * Forwards the shell's three start-up calls to the game's own modules, so the shell does not
 * depend on the scene or token code directly.
 */
#include "app/GameParts.h"

#include "account/SessionTokens.h"
#include "engine/outcome/BackendMatchReports.h"
#include "scenes/AppScenes.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Ludo::GameParts {

void RegisterScenes() {
    Com::Zorvani::Pavrelo::Scenes::RegisterMatchScene();
    Com::Zorvani::Pavrelo::Scenes::RegisterAppScenes();
}

void BeforeFirstScene() { Com::Zorvani::Pavrelo::SessionTokens::MoveOutOfSettings(); }

void InstallForDevice() { Com::Zorvani::Pavrelo::BackendMatchReports::InstallForDevice(); }

}  // namespace Ludo::GameParts
