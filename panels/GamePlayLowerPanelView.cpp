#include "panels/GamePlayLowerPanelView.h"

#include <string>

#include "engine/GameConstants.h"
#include "panels/GenericAnimationGamePlay.h"
#include "kit/Kit.h"
#include "kit/Modal.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// The match screen's pop animation on the panel, started on its owner; without one the
// panel is only shown or hidden.
void Animate(Runtime::Handle<Runtime::Node>& panel, int mode) {
    if (auto& pop = GenericAnimationGamePlay::instance()) pop->StartCoroutine(pop->Animation(panel, mode));
}
}  // namespace

void GamePlayLowerPanelView::Start() {
    helpButton->onClick.AddListener([this] {
        skipTurnView->SetActive(true);
        Animate(skipTurnView, 1);
    });
    backButton->onClick.AddListener([this] {
        skipTurnView->SetActive(false);
        Animate(skipTurnView, 0);
    });
    // One stake for both players.
    const std::string stake = std::to_string(GameConstants::Current().betAmount);
    betAmountText->text = stake;
    betAmountOponentText->text = stake;
}

GamePlayLowerPanelView& GamePlayLowerPanelView::Create(Runtime::Node& hud) {
    auto bar = Kit::Panel(hud, "LowerBar", {.size = {1080, Height}, .at = {0, CentreY}, .hidden = false});
    auto& view = bar.node.AddComponent<GamePlayLowerPanelView>();
    view.helpButton = Kit::Button(bar.node, "helpButton", "?", {-480, 0}, {.size = {90, 70}, .fontSize = 44});
    // Each player's stake: whose it is, the coin, the amount.
    const Kit::StyleTable& style = Kit::Style();
    auto stake = [&](const std::string& name, const std::string& textName, const std::string& caption, float x) {
        Kit::Text(bar.node, name + "Caption", caption, {{x, 0}, {60, 60}}, {style.type.caption, false, style.colour.caption});
        Kit::Image(bar.node, name + "Coin", Kit::Art::Coin, {{x + 48, 0}, {34, 34}});
        return Kit::Text(bar.node, textName, "0", {{x + 105, 0}, {70, 60}},
                         {style.type.value, true, style.colour.accent, Runtime::Text::Align::MiddleLeft});
    };
    view.betAmountText = stake("BetAmount", "betAmountText", "You", -400);
    view.betAmountOponentText = stake("BetAmountOponent", "betAmountOponentText", "Opp", -235);
    return view;
}

// Popped in from nothing by the help button.
void GamePlayLowerPanelView::CreateHelpPanel(Runtime::Node& parent) {
    auto help = Kit::Panel(parent, "skipTurnView", Kit::InfoCard("How to play", HelpText, "backButton"));
    Kit::MakeModal(help.node);
    skipTurnView = help;
    backButton = help.close;
}

}  // namespace Com::Zorvani::Pavrelo
