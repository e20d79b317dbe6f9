#pragma once
// The leaderboard panels of "HomeScene": the four boards, their information panel (rules
// and prize tables), the prize screen, refer-and-earn and the screenshot sharer. Built over
// the home shell's panels and wired to its home script.
#include "home/HomeScript.h"
#include "home/UIManagerHomeScreen.h"
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void BuildLeaderboardPanels(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);

}  // namespace Com::Zorvani::Pavrelo::Scenes
