// The turn timer, lives and the time-exhausted notice.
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

// Between 0.3 and 0.4 the ring keeps its colour, so a 15-second turn is green down to 6 s, still
// green until 4.5 s, then red. A fill below zero, possible on the last tick, changes nothing
// either. Alpha is carried over.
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
    // Resetting also stops the clock, so MyTurn sets timerStart again after calling this. timeOver
    // is left alone because RollRoutine and TransferTurnToNextPlayer still need to know that the
    // turn ran out.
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
    SetTimerFill(timerValue_, f);
    if (RoomLink* link = RoomLink::Current()) link->RaiseEvent(TimerEvent, timerValue());
    if (gameTime >= 0) return;

    timeOver = TimeOver::True;
    timerStart = StartTimer::False;
    if (DiceButton) DiceButton->interactable = false;
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (diceRolledState == DiceRolled::False) {
        StartCoroutine(RollRoutine());
        LoseLife();
        TimerReset();
    } else {
        StartCoroutine(AutoMoveAfterTimeOut());
    }
}

Routine GameController::AutoMoveAfterTimeOut() {
    const int turn = ownTurns_;
    autoMovePending_ = true;
    co_await WaitForSeconds(0.6f);
    autoMovePending_ = false;
    ClosedTokens.clear();
    for (Marker* t : BlueMarkers)
        if (!t->IsOpen()) ClosedTokens.push_back(t);
    // The first movable token, else on a six the last closed one.
    const auto n = Rules::TimeOutTap(RulesBoard(), RulesTurn(), DiceNumber);
    Marker* tap = n ? TokenOf({Rules::Colour::Blue, *n}) : nullptr;
    // With nothing to tap the roll has already handed the turn over: no life is lost.
    if (!tap) co_return;
    // The roll's own automatic move may have ended the timed-out turn already (handed it
    // over, or begun the next own turn): the time-out still costs its life, but the tap
    // and the reset would act on a turn that did not run out.
    const bool sameTurn = isMyTurn && turn == ownTurns_;
    if (sameTurn) tap->OnMarkerClick();
    LoseLife();
    if (sameTurn) TimerReset();
}

void GameController::AnimateLifeIcon(Runtime::Node* icon) {
    if (!icon) return;
    Tween::Scale(*icon, 1.5f, 0.5f).SetEase(Ease::InOutElastic).OnComplete([h = Runtime::Handle<Runtime::Node>(icon)] {
        if (h) Tween::Scale(*h.Get(), 0.0f, 2).SetEase(Ease::InOutElastic);
    });
}

void GameController::DeductionOfLife(int chance) {
    if (!Rules::AnnouncedLife(chance)) return;  // the sixth time-out removes no icon
    if (chance <= static_cast<int>(PlayerGreenLife.size())) AnimateLifeIcon(PlayerGreenLife[chance - 1]);
    Raise(MatchEvent::LifeToRemove{chance});
}

void GameController::LoseLife() {
    DeductionOfLife(RemainingChances);
    RemainingChances = Rules::LivesAfterTimeOut(RemainingChances);
    Note({.kind = PlayEntry::Kind::LifeLost});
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
    // Slightly longer than the 0.2 s shrink, so the panel is hidden only after the tween has had
    // time to finish.
    co_await WaitForSeconds(0.25f);
    panel.SetActive(false);
}

}  // namespace Com::Zorvani::Pavrelo
