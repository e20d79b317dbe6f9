/*
 * Hooks up two small home panels. One writes the joining bonus amount and hides itself on its
 * button, the other pops its own node out and asks the world to quit.
 */
#include "home/HomePanels.h"

#include "engine/GameConstants.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

void LoginBonusPanelView::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(loginBonusCoins), LUDO_FIELD(claimNowBtn)});
    if (auto* claim = claimNowBtn.Get()) claim->onClick.AddListener([this] { node().SetActive(false); });
    // Read once here, so a later change of joiningBonus does not reach the label.
    if (auto* coins = loginBonusCoins.Get()) coins->text = GameConstants::Current().joiningBonus;
}

void BlockUser::Start() {
    Runtime::RequireWired(*this, {LUDO_FIELD(BlockUserQuit)});
    if (auto* quit = BlockUserQuit.Get())
        quit->onClick.AddListener([this] {
            PanelAnimation::Pop(&node(), 0);
            Runtime::World::Current().quitRequested = true;
        });
}

}  // namespace Com::Zorvani::Pavrelo
