#include "scenes/AppScenes.h"

namespace Com::Zorvani::Pavrelo::Scenes {

// The home screen is not built yet.
void BuildHomeShell(Runtime::Node&) {}

}  // namespace Com::Zorvani::Pavrelo::Scenes
