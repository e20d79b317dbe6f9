/*
 * Shows and hides the panels that interrupt a match and passes their outcome to the
 * GameController. Opening activates the panel's node and starts PopIn, which grows it from
 * nothing; PopOut shrinks it first and deactivates it afterwards. The node's active flag doubles
 * as the "already open" test, so repeated requests do nothing. A more serious panel displaces the
 * others: pausing closes the start panel, and abandoning hides both. The quit confirmation only
 * answers its two buttons here.
 */
#include "panels/GamePausePanelView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameController.h"
#include "engine/outcome/ContestExit.h"
#include "runtime/core/World.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
using Runtime::Routine;
using Runtime::WaitForEndOfFrame;
using Runtime::WaitForSeconds;
namespace Tween = Runtime::Tween;

namespace {
// A backdrop that was not wired is skipped, so a panel works without one.
void Show(Runtime::Handle<Runtime::Node>& n, bool on) {
    if (n) n->SetActive(on);
}
bool MatchOver() {
    const GameResultState s = GameController::gameResultState;
    return s == GameResultState::Win || s == GameResultState::Loss || s == GameResultState::GameCancelled ||
           s == GameResultState::InternetDisconnection;
}
// Without a controller this is false, so its absence alone does not hold back the pause panel.
bool InActive() { return GameController::GC && GameController::GC->gameStatus == GameController::GameStatus::InActive; }
}  // namespace

// --- start of match ----------------------------------------------------------------

void AppMinimisePanelView::EnableAppMinisePanel() {
    // A second call while the panel is open must not queue the two delayed steps again.
    if (node().ActiveSelf()) return;
    node().SetActive(true);
    Show(blackPanel, true);
    StartCoroutine(PopIn());
    Invoke("activate", [] {
        if (LUDO_CHECK(GameController::GC)) GameController::GC->gameStatus = GameController::GameStatus::Active;
    }, ActiveAfter);
    // At 5 s the backdrop goes and the shrinking starts; its 0.2 s tween ends at about 5.2 s, when
    // the match becomes active, and the node is hidden at about 5.3 s.
    Invoke("close", [this] {
        Show(blackPanel, false);
        StartCoroutine(PopOut());
    }, OpenFor);
}

void AppMinimisePanelView::Close() {
    node().SetActive(false);
    Show(blackPanel, false);
}

Routine AppMinimisePanelView::PopIn() {
    co_await WaitForEndOfFrame();
    node().rect.localScale = {0, 0, 1};
    Tween::Scale(node(), 1.0f, 0.5f).SetEase(Ease::OutBounce);
    Show(blackPanel, true);
}

Routine AppMinimisePanelView::PopOut() {
    co_await WaitForEndOfFrame();
    Tween::Scale(node(), 0.0f, 0.2f);
    // Waits longer than the 0.2 s tween, so the panel is not cut off while still visible.
    co_await WaitForSeconds(0.3f);
    Close();
}

// --- pause -------------------------------------------------------------------------

void GamePausePanelView::StartPauseTimer() {
    if (node().ActiveSelf() || InActive() || MatchOver()) return;
    if (LUDO_CHECK(minimiseAppPanel) && minimiseAppPanel->node().ActiveSelf()) minimiseAppPanel->Close();
    Show(blackPanel, true);
    node().SetActive(true);
    StartCoroutine(PopIn());
}

void GamePausePanelView::UpdatePauseTimer(float seconds) {
    if (InActive() || !timerText) return;
    // Whole seconds of a one-minute allowance: nothing below 0 (or not a number) and no
    // more than two digits, whatever the caller hands over.
    const float shown = seconds > 0 ? std::min(std::floor(seconds), 99.0f) : 0.0f;
    // The fraction is dropped, not rounded: 42.7 gives "00:42", and 130 is capped to "00:99".
    timerText->text = "00:" + std::to_string(static_cast<int>(shown));
}

void GamePausePanelView::DisablePauseTimer() {
    if (!node().ActiveSelf()) return;
    StartCoroutine(PopOut());
}

Routine GamePausePanelView::PopIn() {
    co_await WaitForEndOfFrame();
    node().SetActive(true);
    node().rect.localScale = {0, 0, 1};
    Tween::Scale(node(), 1.0f, 0.5f).SetEase(Ease::OutBounce);
    Show(blackPanel, true);
    co_await WaitForSeconds(0.1f);
}

Routine GamePausePanelView::PopOut() {
    co_await WaitForEndOfFrame();
    Tween::Scale(node(), 0.0f, 0.2f);
    Show(blackPanel, false);
    co_await WaitForSeconds(0.3f);
    node().SetActive(false);
}

// --- abandon -----------------------------------------------------------------------

void GameAbandonPanelView::Start() {
    // The button is used without a check, so okBtn has to be wired before Start runs.
    okBtn->onClick.AddListener([this] {
        Show(blackPanel, false);
        if (LUDO_CHECK(GameController::GC)) GameController::GC->BackBtn_Function();
        StartCoroutine(PopOut());
        // A matched contest's player goes home (BackBtn_Function loads it); a host's closes the app.
        if (ContestExit::Matched()) ContestExit::Forget();
        else Runtime::World::Current().quitRequested = true;
    });
}

void GameAbandonPanelView::EnableGameAbandonPanel() {
    if (node().ActiveSelf()) return;
    if (LUDO_CHECK(appPausePanelView) && appPausePanelView->node().ActiveSelf()) appPausePanelView->Close();
    if (LUDO_CHECK(pausePanel)) {
        // The pause panel vanishes without its shrink animation, so its backdrop has to be cleared
        // here too. This panel's own backdrop comes on later, in PopIn, and is not undone by that
        // even if both handles name the same node.
        pausePanel->node().SetActive(false);
        Show(pausePanel->blackPanel, false);
    }
    node().SetActive(true);
    StartCoroutine(PopIn());
}

Routine GameAbandonPanelView::PopIn() {
    co_await WaitForEndOfFrame();
    node().rect.localScale = {0, 0, 1};
    Tween::Scale(node(), 1.0f, 0.5f).SetEase(Ease::OutBounce);
    // The backdrop follows 0.1 s into the 0.5 s growth.
    co_await WaitForSeconds(0.1f);
    Show(blackPanel, true);
}

Routine GameAbandonPanelView::PopOut() {
    co_await WaitForEndOfFrame();
    Tween::Scale(node(), 0.0f, 0.2f).SetEase(Ease::OutBounce);
    Show(blackPanel, false);
    co_await WaitForSeconds(0.3f);
    node().SetActive(false);
}

// --- quit confirmation ---------------------------------------------------------------

void GameQuitPanelView::Start() {
    YesQuit_Btn->onClick.AddListener([this] {
        if (LUDO_CHECK(GameController::GC)) GameController::GC->OnClickQuit();
        node().SetActive(false);
        Show(blackPanel, false);
    });
    NoQuit_Btn->onClick.AddListener([this] {
        Show(blackPanel, false);
        // Unlike the yes button, this leaves the node active at scale 0. Activating it again is
        // therefore not enough to show it: the opener must also scale it back up, as the click
        // handler in BackBtnFunc does with its quit panel.
        Tween::Scale(node(), 0.0f, 0.3f).SetEase(Ease::OutBounce);
    });
}

}  // namespace Com::Zorvani::Pavrelo
