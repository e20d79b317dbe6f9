// The turn timer, lives, and the decision of the match on this device.
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
using Runtime::Routine;
using Runtime::WaitForSeconds;
namespace Tween = Runtime::Tween;

void GameController::ApplyRingColour(Runtime::Image& ring, float f) {
    if (f >= 0.4f && f <= 1.5f) ring.color = {0, 1, 0, ring.color.a};
    else if (f >= 0 && f <= 0.3f) ring.color = {1, 0, 0, ring.color.a};
}

void GameController::TimerReset() {
    gameTime = TurnSeconds;
    for (Runtime::Image* ring : {SelffillImg, OppfillImg}) {
        if (!ring) continue;
        ring->fillAmount = 1;
        ApplyRingColour(*ring, 1);
    }
    timerStart = StartTimer::False;
}

void GameController::TimerTick() {
    timeOver = TimeOver::False;
    gameTime -= Runtime::World::Current().GetClock().DeltaTime();
    const float f = gameTime / TurnSeconds;
    if (SelffillImg) {
        SelffillImg->fillAmount = f;
        ApplyRingColour(*SelffillImg, f);
    }
    std::get<EventArray>(timerValue_.data)[0] = EventValue(f);
    if (RoomLink* link = RoomLink::Current()) link->RaiseEvent(TimerEvent, timerValue());
    if (gameTime >= 0) return;

    timeOver = TimeOver::True;
    timerStart = StartTimer::False;
    if (DiceButton) DiceButton->interactable = false;
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (diceRolledState == DiceRolled::False) {
        StartCoroutine(RollRoutine());
        DeductionOfLife(RemainingChances);
        --RemainingChances;
        TimerReset();
    } else {
        StartCoroutine(AutoMoveAfterTimeOut());
    }
}

Routine GameController::AutoMoveAfterTimeOut() {
    autoMovePending_ = true;
    co_await WaitForSeconds(0.6f);
    autoMovePending_ = false;
    ClosedTokens.clear();
    for (Marker* t : BlueMarkers)
        if (!t->IsOpen()) ClosedTokens.push_back(t);
    const auto m = MarkersWhereMovementIsPossible(DiceNumber);
    Marker* tap = nullptr;
    if (!m.empty()) tap = m.front();
    else if (DiceNumber == 6 && !ClosedTokens.empty()) tap = ClosedTokens.back();
    // With nothing to tap the roll has already handed the turn over: no life is lost.
    if (!tap || !isMyTurn) co_return;
    tap->OnMarkerClick();
    DeductionOfLife(RemainingChances);
    --RemainingChances;
    TimerReset();
}

void GameController::AnimateLifeIcon(Runtime::Node* icon) {
    if (!icon) return;
    Tween::Scale(*icon, 1.5f, 0.5f).SetEase(Ease::InOutElastic).OnComplete([h = Runtime::Handle<Runtime::Node>(icon)] {
        if (h) Tween::Scale(*h.Get(), 0.0f, 2).SetEase(Ease::InOutElastic);
    });
}

void GameController::DeductionOfLife(int chance) {
    if (chance < 1) return;
    if (chance <= static_cast<int>(PlayerGreenLife.size())) AnimateLifeIcon(PlayerGreenLife[chance - 1]);
    Raise(LifeToRemoveEvent, EventArray{std::int32_t(chance)});
}

void GameController::TimeExhaustFunc() {
    if (TimeExhaustPanel) StartCoroutine(TimeExhaustRoutine());
}

Routine GameController::TimeExhaustRoutine() {
    Runtime::Node& panel = *TimeExhaustPanel;
    panel.SetActive(true);
    panel.rect.localScale = {0, 0, 1};
    Tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::InOutBack);
    co_await WaitForSeconds(3);
    Tween::Scale(panel, 0.0f, 0.2f).SetEase(Ease::InOutBack);
    co_await WaitForSeconds(0.25f);
    panel.SetActive(false);
}

// --- the decision ------------------------------------------------------------

void GameController::GameWinnerDeclare(const std::string&) {
    if (BlackPanel) BlackPanel->SetActive(true);
    RoomLink* link = RoomLink::Current();
    if (gameStatus != GameStatus::Active || !link || !link->InRoom() || gameResultState != GameResultState::None) return;
    if (TokenAtHome.size() < 4 && RemainingChances >= 0) {
        if (BlackPanel) BlackPanel->SetActive(false);
        return;
    }
    if (RemainingChances < 0) {
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        if (onLossReported) onLossReported(true, GameConstants::ResultType_5);
    } else {
        isWinAPICalled = true;
        gameResultState = GameResultState::Win;
        if (onWinReported) onWinReported(GameConstants::ResultType_3);
    }
    gameStatus = GameStatus::InActive;
    Raise(DeclareWinnerEvent, EventArray{std::int32_t(RemainingChances), std::int32_t(GameStatus::InActive)});
}

void GameController::OnClickQuit() {
    if (BlackPanel) BlackPanel->SetActive(true);
    gameResultState = GameResultState::Loss;
    isLossAPICalled = true;
    if (onLossReported) onLossReported(false, GameConstants::ResultType_2);
    timerStart = StartTimer::False;
    gameStatus = GameStatus::InActive;
    TimerReset();
    Raise(OnQuit, EventValue(std::int32_t(GameStatus::InActive)));
}

void GameController::ReceivedResult(std::uint8_t code, const EventValue& c) {
    auto status = [](const EventValue& v) -> const std::int32_t* {
        const std::int32_t* s = v.AsInt();
        return s && *s >= 0 && *s <= 2 ? s : nullptr;
    };
    const EventArray* a = c.AsArray();
    if (code == DeclareWinnerEvent) {
        if (!a || a->size() < 2 || !(*a)[0].AsInt() || !status((*a)[1])) return;
        gameStatus = static_cast<GameStatus>(*(*a)[1].AsInt());
        if (BlackPanel) BlackPanel->SetActive(true);
        if (*(*a)[0].AsInt() < 0) {
            gameResultState = GameResultState::Win;
            isWinAPICalled = true;
            if (onWinReported) onWinReported(GameConstants::ResultType_5);
        } else {
            isLossAPICalled = true;
            gameResultState = GameResultState::Loss;
            if (onLossReported) onLossReported(false, GameConstants::ResultType_3);
        }
    } else if (code == OnQuit) {
        // The content is a bare value and is not read.
        if (BlackPanel) BlackPanel->SetActive(true);
        gameResultState = GameResultState::Win;
        if (onWinReported) onWinReported(GameConstants::ResultType_2);
        if (PlayerLeft) PlayerLeft->SetActive(true);
        gameStatus = GameStatus::InActive;
    } else {  // GameEndFromTimer
        if (!a || a->empty() || !status((*a)[0])) return;
        gameStatus = static_cast<GameStatus>(*(*a)[0].AsInt());
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        if (onLossReported) onLossReported(false, GameConstants::ResultType_1);
    }
    timerStart = StartTimer::False;
    TimerReset();
}

}  // namespace Com::Zorvani::Pavrelo
