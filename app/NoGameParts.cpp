// A build without the game's scenes: nothing to register or install.
#include "app/GameParts.h"

namespace Ludo::GameParts {

void RegisterScenes() {}
void BeforeFirstScene() {}
void InstallForDevice() {}

}  // namespace Ludo::GameParts
