#pragma once
// The match screen around the board: the two players' cards (picture in its timer ring,
// name, stake, lives, capture counts, dice, crown), the coin balance, the screen's
// buttons, the turn indicator, the notices and the blocker, wired to the match controller.
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo {
class GameController;
}

namespace Com::Zorvani::Pavrelo::Scenes {

// Builds "Hud" under the scene root. The cards keep between the top menu (y > 870) and
// the lower bar (y < -870), clear of the board.
Runtime::Node& BuildHud(Runtime::Node& root, GameController& gc);

}  // namespace Com::Zorvani::Pavrelo::Scenes
