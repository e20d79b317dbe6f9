/*
 * Plays one device of a match by itself, a step after each frame. Frame first lets the helpers
 * clear screens outside the match, then, while a GameController exists, takes turns and looks for
 * a way out. That is the result panel's menu button or, failing that, the cancelled contest's OK.
 * resultShownAt_ ties the frames together: it holds when an exit first showed, or -1 while none
 * does, and the tap waits on it.
 */
#include "app/autoplay/Autoplay.h"

#include <string>
#include <utility>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/OnTheWay.h"
#if LUDO_SESSION
#include "app/autoplay/LobbyExit.h"
#endif
#include "engine/GameController.h"
#include "panels/GamePausePanelView.h"
#include "panels/GameResultStatusPanelView.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/testing/Driver.h"

namespace Ludo {

using Com::Zorvani::Pavrelo::GameAbandonPanelView;
using Com::Zorvani::Pavrelo::GameController;
using Com::Zorvani::Pavrelo::GameResultStatusPanelView;

struct Autoplay::Player {
    Player(std::uint64_t seed, std::ostream* out)
        : turns(seed, false),
          way(out)
#if LUDO_SESSION
          ,
          lobby(out)
#endif
    {
    }
    Sim::AutoPlayer turns;
    OnTheWay way;
#if LUDO_SESSION
    LobbyExit lobby;
#endif
};

Autoplay::Autoplay(std::uint64_t seed, std::ostream* out) : player_(std::make_unique<Player>(seed, out)), out_(out) {}
// Defined here because unique_ptr can delete Player only where that type is complete.
Autoplay::~Autoplay() = default;

void Autoplay::Frame() {
    auto& world = Runtime::World::Current();
    const double now = world.GetClock().Time();
    GameController* gc = GameController::GC;
    // Runs before the match check, since sign-in and pop-ups can show with no GameController.
    player_->way.Frame(now);
#if LUDO_SESSION
    player_->lobby.Frame(now);
#endif
    if (!gc) {
        resultShownAt_ = -1;
        return;
    }
    if (!std::exchange(inMatchSaid_, true)) SayAutoplay(out_, "in the match");
    // The flag is set only once Resumed() is true, so a later resume is still reported, once.
    if (gc->Resumed() && !std::exchange(resumedSaid_, true))
        SayAutoplay(out_, "the match goes on at turn " + std::to_string(gc->turnNumber));
    player_->turns.Frame(*gc, now);

    // The way out is the result panel's menu button, or the OK of the panel of a cancelled
    // contest; an error pop-up over it (a refused result) is read and closed first.
    auto* result = world.SceneRoot().GetComponentInChildren<GameResultStatusPanelView>();
    auto* abandon = world.SceneRoot().GetComponentInChildren<GameAbandonPanelView>();
    Runtime::Node* exit = nullptr;
    if (result && result->menuBtn && result->menuBtn->node().ActiveInHierarchy()) {
        exit = &result->menuBtn->node();
        if (int state = static_cast<int>(result->shownState); state != panelSaid_) {
            panelSaid_ = state;
            SayAutoplay(out_, std::string("result panel ") + GameResultStatusPanelView::StateName(result->shownState));
        }
    } else if (abandon && abandon->okBtn && abandon->okBtn->node().ActiveInHierarchy()) {
        exit = &abandon->okBtn->node();
    }
    // A pop-up holds back the tap but leaves resultShownAt_ running.
    const bool errorUp = exit && player_->way.ErrorShown();
    if (!exit) {
        resultShownAt_ = -1;
        return;
    }
    if (resultShownAt_ < 0) resultShownAt_ = now;
    if (now - resultShownAt_ < kResultPanelSeconds) return;
    // A result still being sent would be left for the next start: give the upload its time.
    const bool sending = result && result->stillSendingLine && result->stillSendingLine->node().ActiveInHierarchy();
    // With the exit first shown at 10 s, the tap is due at 13 s, or at 73 s at the latest while
    // the sending line stays up.
    if (sending && now - resultShownAt_ < kResultPanelSeconds + kUploadWaitSeconds) return;
    if (errorUp) return;  // closed first, on the way
    const bool leavingResult = result && result->menuBtn && exit == &result->menuBtn->node();
    if (leavingResult && !std::exchange(boardSaid_, true)) SayAutoplay(out_, "board at the end: " + gc->DescribeBoard());
    // The callback is emptied before it runs, so a retry after a refused tap doesn't call it
    // again.
    if (beforeLeaving) std::exchange(beforeLeaving, nullptr)();
    if (auto tapped = Runtime::Driver::Tap(*exit); !tapped) {
        Runtime::Log::Info("Autoplay: " + exit->Path() + " did not take the tap: " + tapped.reason);
        // Restarting the count also restarts the upload wait.
        resultShownAt_ = now;  // look again in a while
    }
}

}  // namespace Ludo
