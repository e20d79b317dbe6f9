#include "scenes/AppScenes.h"

namespace Com::Zorvani::Pavrelo::Scenes {

// The online session is not built yet.
void BuildSessionLayer(Runtime::Node&) {}

}  // namespace Com::Zorvani::Pavrelo::Scenes
