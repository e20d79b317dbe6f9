// What the match screen shows around the board: the players' cards, the buttons of the
// screen, the help, settings and exit panels, and the profile pop-ups.
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/PlayerPictures.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PopAnimation.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;
using Runtime::Routine;
using Runtime::WaitForSeconds;

void GameController::ShowPlayers() {
    // A player without a picture is drawn as an avatar of their own, not a grey figure.
    auto picture = [this](const Runtime::Sprite* photo) { return photo ? photo : DefaultImage; };
    if (SelfName) SelfName->text = GameConstants::Current().playerName;
    if (OppName) OppName->text = GameConstants::Current().OpponentPlayerName;
    if (SelfImage) SelfImage->sprite = picture(PlayerPictures::Own());
    if (PlayerAvatarOppImage) PlayerAvatarOppImage->sprite = picture(PlayerPictures::Opponent());
    // One stake for both players.
    const std::string stake = std::to_string(GameConstants::Current().betAmount);
    if (SelfBet) SelfBet->text = stake;
    if (OppBet) OppBet->text = stake;
    ShowCaptureCounts();
}

void GameController::WireButtons() {
    // Input reaches the screen one pointer at a time, so there is no multi-touch to turn off.
    auto on = [](Runtime::Button* b, auto action) {
        if (b) b->onClick.AddListener(action);
    };
    on(DiceButton, [this] { RoolTheDice(); });
    on(WinnerBack_Btn, [this] { BackBtn_Function(); });
    on(LoserBack_Btn, [this] { BackBtn_Function(); });
    on(Help_Btn, [this] { StartCoroutine(Animate_Func(HelpPanel, 1)); });
    on(HelpBack_Btn, [this] { StartCoroutine(Animate_Func(HelpPanel, 0)); });
    on(ExitPanel_Btn, [this] { SlideExitPanel(); });
    on(Exit_Btn, [this] { OpenExitPanel(); });
    on(NoQuit_Btn, [this] { SlideExitPanel(); });
    on(Quit_Btn, [this] { OnClickQuit(); });
    on(InGameSettings_Btn, [this] { StartCoroutine(Animate_Func(SettingPanel, 1)); });  // BlackPanel first
    on(ShowSelfProfile_Btn, [this] { showProfile("self"); });
    on(ShowOppProfile_Btn, [this] { showProfile("Opp"); });
}

Routine GameController::Animate_Func(Node* panel, int mode) {
    return Runtime::Pop(Handle<Node>(panel), mode, Runtime::PopStyles::Controller, Handle<Node>(BlackPanel));
}

void GameController::showProfile(const std::string& player) {
    const bool self = player == "self";
    if (!self && player != "Opp") return;
    Runtime::Text* name = self ? SelfProfileName : OppProfileName;
    Runtime::Text* stake = self ? SelfProfileBet : OppProfileBet;
    if (name) name->text = self ? GameConstants::Current().playerName : GameConstants::Current().OpponentPlayerName;
    if (stake) stake->text = std::to_string(GameConstants::Current().betAmount);
    StartCoroutine(Runtime::Pop(Handle<Node>(self ? SelfProfilePanel : OpponentProfilePanel), 1,
                                Runtime::PopStyles::GamePlay, Handle<Node>(BlackPanel)));
}

void GameController::SlideExitPanel() {
    if (!ExitPanel) return;
    // A second tap takes over from a slide still under way.
    StopCoroutine(exitSlide_);
    exitMove_.Kill();
    exitSlide_ = StartCoroutine(ExitPanelSlide());
}

Routine GameController::ExitPanelSlide() {
    Handle<Node> panel(ExitPanel);
    auto at = [&panel](float x) {
        Runtime::Vector3 p = panel->LocalPosition();
        p.x = x;
        return p;
    };
    if (panel->ActiveSelf()) {
        exitMove_ = Runtime::Tween::LocalMove(*panel, at(ExitPanelOutX), 0.1f);
        co_await WaitForSeconds(0.2f);
        if (panel) panel->SetActive(false);
        co_return;
    }
    panel->SetActive(true);
    co_await WaitForSeconds(0.1f);
    if (panel) exitMove_ = Runtime::Tween::LocalMove(*panel, at(0), 0.1f);
}

// The panel may have last left by sliding out: it opens where the slide would bring it,
// from scale 0, rather than at the edge of the screen.
void GameController::OpenExitPanel() {
    if (ExitPanel && !ExitPanel->ActiveSelf()) {
        Runtime::Vector3 p = ExitPanel->LocalPosition();
        p.x = 0;
        ExitPanel->SetLocalPosition(p);
        ExitPanel->rect.localScale = {0, 0, 1};
    }
    StartCoroutine(Animate_Func(ExitPanel, 1));
}

}  // namespace Com::Zorvani::Pavrelo
