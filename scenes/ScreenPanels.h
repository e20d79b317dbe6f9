#pragma once
// The match screen's small panels, above its blocker: help, in-match settings, the exit
// panel that slides in from the left, and the two profile pop-ups "SelfProfilePanel"
// and "OpponentProfilePanel", wired to the match controller.
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo {
class GameController;
}

namespace Com::Zorvani::Pavrelo::Scenes {

void BuildScreenPanels(Runtime::Node& hud, GameController& gc);

}  // namespace Com::Zorvani::Pavrelo::Scenes
