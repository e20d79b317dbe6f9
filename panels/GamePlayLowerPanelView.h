#pragma once
// The match screen's lower bar: the stake of each player and the help button, whose
// panel explains turns, lives and the turn timer.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class GamePlayLowerPanelView : public Runtime::Behaviour {
public:
    static constexpr float CentreY = -915, Height = 90;
    static constexpr const char* HelpText =
        "Tap the dice on your turn, then tap a token to move it. Each turn has 15 seconds: "
        "when the time runs out your move is played for you and you lose a life. "
        "Lose all five lives and one more turn, and you lose the match.";

    // Builds the bar as the last child of `hud`: a strip along the bottom of the canvas.
    static GamePlayLowerPanelView& Create(Runtime::Node& hud);
    // Builds the help panel (hidden, at scale 0) as the last child of `parent`, so that it
    // can sit above the pop-up backdrop while the bar sits below it.
    void CreateHelpPanel(Runtime::Node& parent);

    Runtime::Handle<Runtime::Button> helpButton, backButton;
    Runtime::Handle<Runtime::Text> betAmountText, betAmountOponentText;
    Runtime::Handle<Runtime::Node> skipTurnView;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(helpButton), LUDO_FIELD(backButton), LUDO_FIELD(betAmountText), LUDO_FIELD(betAmountOponentText), LUDO_FIELD(skipTurnView)};
    }
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
