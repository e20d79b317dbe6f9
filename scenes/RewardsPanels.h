#pragma once
// The reward panels of "HomeScene": spin wheel, free coins, coin conversion, vouchers,
// transaction history and, when the deployment asks for it, the desktop's stand-in
// advertisement panel. Built over the home shell's panels and wired to its home script.
#include "home/HomeScript.h"
#include "home/UIManagerHomeScreen.h"
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void BuildRewardsPanels(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);

}  // namespace Com::Zorvani::Pavrelo::Scenes
