// A match screen without the app-wide pop-ups: the match panels log what they would show.
#include "scenes/MatchParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void AddAppPopups(Runtime::Node&, MatchScreenPanels&) {}

}  // namespace Com::Zorvani::Pavrelo::Scenes
