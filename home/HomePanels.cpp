/*
 * Connects the buttons of the login bonus, reward and blocked-user panels. The reward pop-up hides
 * the backdrop and hands its closing animation to the home script; once that animation ends, its
 * node is destroyed. The blocked-user button also animates through the home script, then raises
 * the world's quit flag in the same click.
 */
#include "home/HomePanels.h"

#include "engine/GameConstants.h"
#include "home/HomeScript.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

void LoginBonusPanelView::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(loginBonusCoins), LUDO_FIELD(claimNowBtn)});
    if (auto* claim = claimNowBtn.Get()) claim->onClick.AddListener([this] { node().SetActive(false); });
    if (auto* coins = loginBonusCoins.Get()) coins->text = GameConstants::joiningBonus;
}

void ClaimedReward::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(Done_Btn), LUDO_FIELD(Amt_Txt), LUDO_FIELD(Coins), LUDO_FIELD(GamerCoins)});
}

void ClaimedReward::Start() {
    if (auto* done = Done_Btn.Get())
        done->onClick.AddListener([this] {
            // Further taps during the closing animation are ignored, so a single closing routine
            // runs.
            if (closing_) return;
            closing_ = true;
            // If the pop-up is itself child 0, there is no separate backdrop to hide.
            if (Runtime::Node* clones = node().Parent(); clones && clones->Child(0) != &node())
                if (Runtime::Node* backdrop = clones->Child(0)) backdrop->SetActive(false);
            // Run on the home script: this pop-up hides itself on the way out.
            Runtime::Behaviour* runner = HomeScript::HS ? static_cast<Runtime::Behaviour*>(HomeScript::HS.Get()) : this;
            runner->StartCoroutine(Close());
        });
}

Runtime::Routine ClaimedReward::Close() {
    // The handle is tested again after the wait, because the node may be gone by then.
    Runtime::Handle<Runtime::Node> self(&node());
    co_await HomeScript::Animation(self, 0);
    if (self) self->Destroy();
}

void BlockUser::Start() {
    Runtime::RequireWired(*this, {LUDO_FIELD(BlockUserQuit)});
    if (auto* quit = BlockUserQuit.Get())
        quit->onClick.AddListener([this] {
            if (HomeScript::HS) HomeScript::HS->Pop(&node(), 0);
            Runtime::World::Current().quitRequested = true;
        });
}

}  // namespace Com::Zorvani::Pavrelo
