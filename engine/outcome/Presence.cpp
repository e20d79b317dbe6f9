// The opponent's presence: the beacon it sends, the once-a-second check, the absence wait
// with its allowance for the whole match, and the game status asked on app resume.
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Routine;

namespace {
double Now() { return Runtime::World::Current().GetClock().Time(); }
bool Decided(GameResultState s) {
    return s == GameResultState::Win || s == GameResultState::Loss || s == GameResultState::GameCancelled ||
           s == GameResultState::InternetDisconnection;
}
}  // namespace

void GameController::OnBeacon() {
    if (syncNow) {
        StopAbsenceWait();
        syncNow = false;
        if (panels) panels->DisablePauseTimer();
    }
    gamePlayState = GamePlayState::Alive;
    isOponentAlive = true;
    lastTime = Now();
}

void GameController::CheckOpponentPresence() {
    if (Now() - lastTime <= 2) return;
    isOponentAlive = false;
    gamePlayState = GamePlayState::Offline;
    syncNow = true;
    // Once the match is over (a spent allowance has already asked the backend) no new wait
    // starts: it would ask again and send event 17 once more every second.
    // A device still waiting for the answer that takes its match up again gives up on its own.
    if (AbsenceWaitRunning() || Decided(gameResultState) || gameStatus == GameStatus::InActive || resuming_) return;
    if (panels) panels->StartPauseTimer();
    playerDeadTimer_ = StartCoroutine(AbsenceWait());
}

void GameController::StopAbsenceWait() {
    if (playerDeadTimer_) StopCoroutine(playerDeadTimer_);
    playerDeadTimer_ = 0;
}

Routine GameController::AbsenceWait() {
    auto wonOrLost = [] {
        return gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss;
    };
    if (wonOrLost()) {
        playerDeadTimer_ = 0;
        co_return;
    }
    while (playerDiedTimer > 0) {
        if (gameResultState == GameResultState::InternetDisconnection) {
            playerDeadTimer_ = 0;
            co_return;
        }
        playerDiedTimer -= Runtime::World::Current().GetClock().DeltaTime();
        if (playerDiedTimer < 0) playerDiedTimer = 0;
        if (panels) panels->UpdatePauseTimer(playerDiedTimer);
        co_await Runtime::WaitForEndOfFrame();
    }
    playerDeadTimer_ = 0;
    if (!wonOrLost() && gameResultState != GameResultState::InternetDisconnection)
        CheckGameStatusAfterTimeCompletion(GameConstants::ResultType_1);
}

void GameController::OnApplicationPause(bool paused) {
    if (paused || Watching()) return;
    RoomLink* link = RoomLink::Current();
    if (!link || !link->InRoom()) return;
    if (panels) panels->ShowProgressLoader(true);
    if (MatchBackend* backend = MatchBackend::Current())
        backend->QueryGameStatus(*this, [this](const GameStatusReply& r) { OnGameStatusResponse(r, false, ""); });
}

}  // namespace Com::Zorvani::Pavrelo
