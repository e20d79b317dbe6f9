#include "panels/GamePlayLowerPanelView.h"

#include <string>

#include "engine/GameConstants.h"
#include "panels/GenericAnimationGamePlay.h"
#include "panels/PanelKit.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// The match screen's pop animation on the panel, started on its owner; without one the
// panel is only shown or hidden.
void Animate(Runtime::Handle<Runtime::Node>& panel, int mode) {
    if (auto& pop = GenericAnimationGamePlay::instance()) pop->StartCoroutine(pop->Animation(panel, mode));
}
}  // namespace

void GamePlayLowerPanelView::Start() {
    if (helpButton)
        helpButton->onClick.AddListener([this] {
            if (!skipTurnView) return;
            skipTurnView->SetActive(true);
            Animate(skipTurnView, 1);
        });
    if (backButton)
        backButton->onClick.AddListener([this] {
            if (!skipTurnView) return;
            skipTurnView->SetActive(false);
            Animate(skipTurnView, 0);
        });
    // One stake for both players.
    const std::string stake = std::to_string(GameConstants::betAmount);
    if (betAmountText) betAmountText->text = stake;
    if (betAmountOponentText) betAmountOponentText->text = stake;
}

GamePlayLowerPanelView& GamePlayLowerPanelView::Create(Runtime::Node& hud) {
    using namespace PanelKit;
    Runtime::Node& bar = Card(hud, "LowerBar", {1080, Height});
    bar.rect.anchoredPosition = {0, CentreY};
    auto& view = bar.AddComponent<GamePlayLowerPanelView>();
    Runtime::Node& help = Pill(bar, "HelpButton", "?", {-480, 0}, {90, 70}, 44);
    view.helpButton = Runtime::Handle<Runtime::Button>(help.GetComponent<Runtime::Button>());
    auto stake = [&](const std::string& name, const std::string& caption, float x) {
        Label(bar, name + "Caption", {90, 60}, {x, 0}, caption, 30);
        Runtime::Node& value = Label(bar, name, {130, 60}, {x + 100, 0}, "0", 34);
        value.GetComponent<Runtime::Text>()->color = Runtime::Color::Hex(0xf2c94c);
        return Runtime::Handle<Runtime::Text>(value.GetComponent<Runtime::Text>());
    };
    view.betAmountText = stake("BetAmount", "You", -370);
    view.betAmountOponentText = stake("BetAmountOponent", "Opp", -150);
    return view;
}

void GamePlayLowerPanelView::CreateHelpPanel(Runtime::Node& parent) {
    auto help = PanelKit::InfoCard(parent, "HelpPanel", "How to play", HelpText, "BackButton");
    skipTurnView = Runtime::Handle<Runtime::Node>(&help.card);
    backButton = Runtime::Handle<Runtime::Button>(&help.back);
}

}  // namespace Com::Zorvani::Pavrelo
