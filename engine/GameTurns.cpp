// The turn cycle and the dice of the local player.
#include <algorithm>

#include "engine/Box.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Routine;
using Runtime::WaitForSeconds;

// --- eligibility: the rules' answers for the local tokens --------------------------

bool GameController::IsOpenMovable(const Marker& t, int d) const { return RulesBoard().IsOpenMovable(RefOf(t), d); }

bool GameController::isAnyMarkerOpen() const { return RulesBoard().AnyOpen(Rules::Colour::Blue); }

bool GameController::isAnyMarkerClosed() const { return RulesBoard().ClosedCount(Rules::Colour::Blue) > 0; }

bool GameController::isAnyMarkerMovementPossible(int d) const {
    return RulesBoard().AnyOpenMovable(Rules::Colour::Blue, d);
}

// The order is the one the rules return, and the closed or barred state of a token is judged
// there, from the board and turn as they stand at the call.
std::vector<Marker*> GameController::MarkersWhereMovementIsPossible(int d) const {
    std::vector<Marker*> out;
    for (int n : Rules::MovableTokens(RulesBoard(), RulesTurn(), d)) out.push_back(TokenOf({Rules::Colour::Blue, n}));
    return out;
}

bool GameController::Overlaps(const Marker& t, int d) const { return RulesBoard().Overlaps(RefOf(t), d); }

bool GameController::isOverlappingExist(int d) const { return Rules::OverlappingExists(RulesBoard(), RulesTurn(), d); }

// The local test has to come first: only the number is passed on, and the turn is blue's, so green
// 2 would otherwise be judged as blue 2.
bool GameController::MayMove(const Marker& t, int d) const {
    return t.IsLocal() && Rules::MayMove(RulesBoard(), RulesTurn(), RefOf(t).number, d);
}

// --- own turn ----------------------------------------------------------------

void GameController::MyTurn() {
    if (gameStatus == GameStatus::InActive) return;
    // AutoMoveAfterTimeOut compares this count before and after its wait, to tell the turn that
    // ran out from a later own turn; isMyTurn alone would be true in both.
    ++ownTurns_;
    isMyTurn = true;
    if (RoomLink* link = RoomLink::Current()) CurrentTurn = link->LocalActorNumber();
    if (ArrowAnime) ArrowAnime->SetActive(true);
    // TimerReset also sets timerStart to False, so it has to run before the timer is started
    // below.
    TimerReset();
    if (blueregionAnimatorObject) blueregionAnimatorObject->SetActive(true);
    if (greenRegionAnimationObject) greenRegionAnimationObject->SetActive(false);
    timerStart = StartTimer::True;
    if (DiceButton) DiceButton->interactable = true;
}

void GameController::RoolTheDice() {
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (DiceButton) DiceButton->interactable = false;
    StartCoroutine(RollRoutine());
}

// Faces count from 1 and sprites from 0, so a 6 shows DiceSprites[5]. Both dice are set whoever
// rolled, and a value without a sprite leaves the old face in place.
void GameController::ShowDiceFace(int d) {
    if (BlueDice_Img && d >= 1 && d <= static_cast<int>(DiceSprites.size())) BlueDice_Img->SetSprite(DiceSprites[d - 1]);
    if (GreenDice_Img && d >= 1 && d <= static_cast<int>(GreenDiceSprites.size()))
        GreenDice_Img->SetSprite(GreenDiceSprites[d - 1]);
}

// The handle is tested when the delay ends, so nothing is tapped if the token is gone by then.
void GameController::TapLater(Marker* m, float seconds) {
    Runtime::Handle<Marker> h(m);
    Invoke("autoTap", [h] { if (h) h->OnMarkerClick(); }, seconds);
}

void GameController::PassLater(float seconds) {
    // One hand-over per turn, however many paths ask for it.
    Invoke("pass", [this] { if (isMyTurn) TransferTurnToNextPlayer(); }, seconds);
}

Routine GameController::RollRoutine() {
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (DiceButton) DiceButton->interactable = false;
    diceRolledState = DiceRolled::True;
    if (BlueDiceAnime) {
        BlueDiceAnime->SetActive(false);  // restarts the flip-book
        BlueDiceAnime->SetActive(true);
    }

    const Rules::Roll roll = Rules::RollDice(RulesBoard(), RulesTurn(), rollDice);
    // The barred tokens must be in OverLappingTokens before OfferMoveAfterRoll runs, because
    // RulesTurn reads them from there. They stay barred until TransferTurnToNextPlayer clears the
    // list.
    for (int n : roll.barred) {
        Marker* t = TokenOf({Rules::Colour::Blue, n});
        OverLappingTokens.push_back(t);
        t->overlapStatus = Marker::OverlapStatus::IsOverrlapping;
    }
    const int d = roll.value;
    // The value is settled and raised before the animation wait; only the face and the offer of a
    // move come after it. The highlights and the move after a time-out read DiceNumber, not a
    // parameter.
    DiceNumber = d;
    Raise(MatchEvent::Dice{d});
    Note({.kind = PlayEntry::Kind::Roll, .dice = d});
    rolling_ = true;
    co_await WaitForSeconds(0.225f);
    rolling_ = false;
    ShowDiceFace(d);
    OfferMoveAfterRoll(d);
}

// Board and turn are read once, so the outcome and the automatic tap are judged on the same
// position. The outcome then leads to a delayed hand-over or to a move, which may be tapped for
// the player.
void GameController::OfferMoveAfterRoll(int d) {
    const Rules::BoardState board = RulesBoard();
    const Rules::Turn turn = RulesTurn();
    const Rules::RollOutcome next = Rules::AfterRoll(board, turn, d);
    // The third six ends the turn without a move, so nothing is offered for the tap.
    if (next.next != Rules::RollNext::PassThirdSix) {
        AllLocalMarkerSpikeRollingAnimation(true);
        TokenInteractableSwitch(true);
    }
    switch (next.next) {
        case Rules::RollNext::Pass:
            ContinuousSixCount = next.sixes;
            PassLater(0.5f);
            break;
        case Rules::RollNext::PassThirdSix:
            // Whether the turn is still the player's is tested when the half second is over, since
            // another path may have handed it over meanwhile. The highlights are cleared in either
            // case.
            Invoke("thirdSix", [this] {
                timerStart = StartTimer::False;
                TimerReset();
                AllLocalMarkerSpikeRollingAnimation(false);
                if (isMyTurn) TransferTurnToNextPlayer();
            }, 0.5f);
            break;
        case Rules::RollNext::Move:
            // An empty answer leaves the choice to the player. The rules are also told whether the
            // time has run out or less than one second is left.
            if (auto n = Rules::AutomaticTap(board, turn, d, timeOver == TimeOver::True, gameTime < 1.0f))
                TapLater(TokenOf({Rules::Colour::Blue, *n}), 0.5f);
            break;
    }
}

// The tokens are worked out anew on each call from DiceNumber, the board and the turn. Switching
// off reaches the tokens that were switched on only while these are unchanged.
void GameController::AllLocalMarkerSpikeRollingAnimation(bool on) {
    const int d = DiceNumber;
    const Rules::BoardState board = RulesBoard();
    const Rules::Turn turn = RulesTurn();
    for (Marker* t : BlueMarkers) {
        if (!Rules::MayMove(board, turn, RefOf(*t).number, d)) continue;
        if (on) {
            // Tokens sharing a square may have been scaled down, so a movable one is brought to
            // full size while it is offered; switching off applies the shared-square scaling
            // again.
            t->node().rect.localScale = Runtime::Vector3::One();
            if (t->markerMoveIndicator) t->markerMoveIndicator->Show(true);
            if (t->MarkerButton) t->MarkerButton->interactable = true;
        } else {
            // MovedSteps is used as an index without a test, so it must lie within BlueMarkerPath
            // for every token MayMove accepts.
            Runtime::Node* square = BlueMarkerPath[t->MovedSteps];
            if (BoxOf(*square).TokensOnBox.size() > 1) scalingOnOverlapping(*square);
            if (t->markerMoveIndicator) t->markerMoveIndicator->Show(false);
            if (t->MarkerButton) t->MarkerButton->interactable = false;
        }
    }
}

void GameController::TokenInteractableSwitch(bool value) {
    for (Marker* t : MarkersWhereMovementIsPossible(DiceNumber))
        if (t->MarkerButton) t->MarkerButton->interactable = value;
}

void GameController::OnMarkerMoveFinished(Marker& m, const Rules::MoveResult& move) {
    if (gameStatus == GameStatus::InActive) return;  // the match is decided
    if (!move.opened) {
        m.hasEliminated = Marker::HasEliminated::False;
        ContinuousSixCount = Rules::CountSix(ContinuousSixCount, move.dice);  // an opening counted its six at once
    }
    // The six count has to be updated before this call, as the outcome depends on it along with
    // the move and the number of tokens already home.
    const Rules::MoveOutcome next = Rules::AfterMove(ContinuousSixCount, move, static_cast<int>(TokenAtHome.size()));
    switch (next.next) {
        case Rules::MoveNext::RollAgain: MyTurnEvent.Invoke(); break;
        case Rules::MoveNext::Pass:
            ContinuousSixCount = next.sixes;
            TransferTurnToNextPlayer();
            break;
        case Rules::MoveNext::Won: break;  // declared when the token landed
    }
}

void GameController::SlideTurnIndicator(float x) {
    if (turnPasser) Runtime::Tween::LocalMove(*turnPasser, {x, 13, 0}, 0.1f);
}

void GameController::TransferTurnToNextPlayer() {
    Note({.kind = PlayEntry::Kind::HandOver});
    ++turnNumber;
    diceRolledState = DiceRolled::False;
    // A count the callers store just before a hand-over ends here, so a run of sixes never carries
    // into the next own turn.
    ContinuousSixCount = 0;
    if (timeOver == TimeOver::True && !isAnyMarkerOpen()) TimeExhaustFunc();
    for (Marker* t : OverLappingTokens) t->overlapStatus = Marker::OverlapStatus::Normal;
    OverLappingTokens.clear();
    // From here on a delayed pass or third-six hand-over still waiting finds isMyTurn false and
    // does nothing, which keeps the turn from being handed over twice.
    isMyTurn = false;
    TimerReset();
    if (SelfTimer) SelfTimer->SetActive(false);
    if (OppTimer) OppTimer->SetActive(true);
    if (GreenDice_Img) GreenDice_Img->node().SetActive(true);
    if (DiceButton) DiceButton->node().SetActive(false);
    SlideTurnIndicator(465);
    if (RoomLink* link = RoomLink::Current()) {
        auto next = link->NextPlayer(link->LocalActorNumber());
        // With no next player in the room, 0 is raised as the actor number.
        Raise(MatchEvent::PlayerTurn{next.value_or(0)});
    }
    // Whether the opponent took the turn: the next beacon marks it present again.
    Invoke("handOverCheck", [this] {
        gamePlayState = GamePlayState::Offline;
        isOponentAlive = false;
    }, 1);
    if (greenRegionAnimationObject) greenRegionAnimationObject->SetActive(true);
    if (blueregionAnimatorObject) blueregionAnimatorObject->SetActive(false);
}

// Switching the node off and on restarts the flip-book, and the face appears 0.3 seconds later.
Routine GameController::ShowOpponentDice(int d) {
    if (GreenDiceAnime) {
        GreenDiceAnime->SetActive(false);
        GreenDiceAnime->SetActive(true);
    }
    co_await WaitForSeconds(0.3f);
    ShowDiceFace(d);
}

}  // namespace Com::Zorvani::Pavrelo
