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

// --- eligibility -------------------------------------------------------------

bool GameController::IsOpenMovable(const Marker& t, int d) const {
    // MovedSteps is an index into the token's path, and the end must not be overshot. On a path of
    // 10 squares, a token at 7 may move 2, to index 9, but not 3.
    return t.myState == Marker::OpenState::open && t.MovedSteps + d <= static_cast<int>(PathOf(t).size()) - 1;
}

bool GameController::isAnyMarkerOpen() const {
    return std::ranges::any_of(BlueMarkers, [](Marker* t) { return t->IsOpen(); });
}

bool GameController::isAnyMarkerClosed() const {
    return std::ranges::any_of(BlueMarkers, [](Marker* t) { return !t->IsOpen(); });
}

bool GameController::isAnyMarkerMovementPossible(int d) const {
    return std::ranges::any_of(BlueMarkers, [&](Marker* t) { return IsOpenMovable(*t, d); });
}

// Stricter than isAnyMarkerMovementPossible: tokens already home and those blocked in
// OverLappingTokens are left out. The order of BlueMarkers is kept, so an automatic tap on m[0]
// takes the first eligible token.
std::vector<Marker*> GameController::MarkersWhereMovementIsPossible(int d) const {
    std::vector<Marker*> out;
    for (Marker* t : BlueMarkers)
        if (IsOpenMovable(*t, d) && t->homeState == Marker::AtHomeState::No &&
            std::ranges::find(OverLappingTokens, t) == OverLappingTokens.end())
            out.push_back(t);
    return out;
}

bool GameController::Overlaps(const Marker& t, int d) const {
    // This test must come first, as it keeps the path index below within bounds.
    if (!IsOpenMovable(t, d)) return false;
    Runtime::Node* target = PathOf(t)[t.MovedSteps + d];
    if (target->tag == "Safe" || target->tag == "Home") return false;
    Box* box = target->GetComponent<Box>();
    if (!box) return false;
    return std::ranges::any_of(box->TokensOnBox, [&](Marker* o) { return o != &t && o->node().tag == t.node().tag; });
}

bool GameController::isOverlappingExist(int d) const {
    if (!isAnyMarkerMovementPossible(d)) return false;
    for (Marker* t : MarkersWhereMovementIsPossible(d))
        if (Overlaps(*t, d)) return true;
    return false;
}

// --- own turn ----------------------------------------------------------------

void GameController::MyTurn() {
    if (gameStatus == GameStatus::InActive) return;
    // Bonus turns count too, so a delayed step can see that its turn has ended even while isMyTurn
    // is still true.
    ++ownTurns_;
    isMyTurn = true;
    if (RoomLink* link = RoomLink::Current()) CurrentTurn = link->LocalActorNumber();
    if (ArrowAnime) ArrowAnime->SetActive(true);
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

void GameController::ShowDiceFace(int d) {
    if (BlueDice_Img && d >= 1 && d <= static_cast<int>(DiceSprites.size())) BlueDice_Img->SetSprite(DiceSprites[d - 1]);
    if (GreenDice_Img && d >= 1 && d <= static_cast<int>(GreenDiceSprites.size()))
        GreenDice_Img->SetSprite(GreenDiceSprites[d - 1]);
}

void GameController::TapLater(Marker* m, float seconds) {
    Runtime::Handle<Marker> h(m);
    Invoke("autoTap", [h] { if (h) h->OnMarkerClick(); }, seconds);
}

void GameController::PassLater(float seconds) {
    // One hand-over per turn, however many paths ask for it.
    Invoke("pass", [this] { if (isMyTurn) TransferTurnToNextPlayer(); }, seconds);
}

Marker* GameController::LastClosedToken() {
    for (auto it = BlueMarkers.rbegin(); it != BlueMarkers.rend(); ++it)
        if (!(*it)->IsOpen()) return *it;
    return nullptr;
}

// Settles the value first, announces it, waits for the animation, then offers tokens or schedules
// an automatic tap or hand-over. TimerTick starts it directly as well, hence the arrow and button
// are switched off here again.
Routine GameController::RollRoutine() {
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (DiceButton) DiceButton->interactable = false;
    diceRolledState = DiceRolled::True;
    if (BlueDiceAnime) {
        BlueDiceAnime->SetActive(false);  // restarts the flip-book
        BlueDiceAnime->SetActive(true);
    }

    int d = rollDice(6);
    // After two sixes the value is redrawn from 1 to 5. The first draw has still been made, so an
    // injected rollDice is called twice.
    if (ContinuousSixCount >= 2) d = rollDice(5);
    // A roll never lets a token land on a plain square that holds one of its own.
    if (isOverlappingExist(d)) {
        const int drawn = d;
        bool found = false;
        // Takes the lowest face that causes no overlap: if 4 was drawn and 1 overlaps but 2
        // doesn't, the roll becomes 2. Six is tried last, so after two sixes it can only come from
        // here, when 1 to 5 all overlap.
        for (int j = 1; j <= 6 && !found; ++j) {
            if (j != drawn && !isOverlappingExist(j)) {
                d = j;
                found = true;
            }
        }
        if (!found) {
            // Every face overlaps, so a low roll is accepted and the tokens it would stack are
            // barred until the hand-over. The loop runs over a returned copy, so adding to
            // OverLappingTokens doesn't disturb it.
            d = rollDice(3);
            for (Marker* t : MarkersWhereMovementIsPossible(d)) {
                if (Overlaps(*t, d)) {
                    OverLappingTokens.push_back(t);
                    t->overlapStatus = Marker::OverlapStatus::IsOverrlapping;
                }
            }
        }
    }
    DiceNumber = d;
    // Sent only after any substitution, so the other device receives the value that is played
    // here.
    Raise(DiceEventCode, EventArray{std::int32_t(d)});
    Note({.kind = PlayEntry::Kind::Roll, .dice = d});
    rolling_ = true;
    co_await WaitForSeconds(0.225f);
    rolling_ = false;
    ShowDiceFace(d);

    // The third six ends the turn without a move, so nothing is offered for the tap.
    const bool thirdSix = d == 6 && ContinuousSixCount >= 2;
    if (!thirdSix) {
        AllLocalMarkerSpikeRollingAnimation(true);
        TokenInteractableSwitch(true);
    }

    const bool timedOut = timeOver == TimeOver::True;
    // This and the next two checks cover rolls that fit no token: a six with all tokens open,
    // another value with none open, or another value too large for those open. Clearing the count
    // here also keeps the third-six branch below from scheduling a second hand-over.
    if (!isAnyMarkerClosed() && !isAnyMarkerMovementPossible(d) && d == 6) {
        ContinuousSixCount = 0;
        PassLater(0.5f);
    }
    if (d != 6 && !isAnyMarkerOpen()) PassLater(0.5f);
    if (isAnyMarkerOpen() && !isAnyMarkerMovementPossible(d) && d != 6) PassLater(0.5f);

    const std::vector<Marker*> m = MarkersWhereMovementIsPossible(d);
    if (d == 6) {
        if (ContinuousSixCount >= 2) {
            Invoke("thirdSix", [this] {
                timerStart = StartTimer::False;
                TimerReset();
                AllLocalMarkerSpikeRollingAnimation(false);
                if (isMyTurn) TransferTurnToNextPlayer();
            }, 0.5f);
            co_return;
        }
        // On a six a closed token may be opened instead, so one movable open token is not a forced
        // choice: it is tapped automatically only after a time-out or with under a second left.
        // With none closed, a single movable token is tapped at once.
        const int closed = static_cast<int>(std::ranges::count_if(BlueMarkers, [](Marker* t) { return !t->IsOpen(); }));
        if (closed >= 1 && m.empty()) {
            // Nothing on the board can move: a timed-out turn opens the last closed token,
            // as the timer's own automatic move does.
            if (timedOut) TapLater(LastClosedToken(), 0.5f);
        } else if (closed >= 1) {
            if (timedOut || gameTime < 1.0f) TapLater(m[0], 0.5f);
        } else {
            if (m.size() == 1 || (m.size() > 1 && timedOut)) TapLater(m[0], 0.5f);
        }
    } else if (m.size() == 1 || (m.size() > 1 && timedOut)) {
        TapLater(m[0], 0.5f);
    }
}

// Switching off must use the same DiceNumber as switching on, or different tokens are picked.
// Switching on sets full size, so switching off rescales the tokens on shared squares.
void GameController::AllLocalMarkerSpikeRollingAnimation(bool on) {
    const int d = DiceNumber;
    for (Marker* t : BlueMarkers) {
        const bool eligible = (!t->IsOpen() && d == 6) || IsOpenMovable(*t, d);
        if (!eligible || std::ranges::find(OverLappingTokens, t) != OverLappingTokens.end()) continue;
        if (on) {
            t->node().rect.localScale = Runtime::Vector3::One();
            if (t->markerMoveIndicator) t->markerMoveIndicator->Show(true);
            if (t->MarkerButton) t->MarkerButton->interactable = true;
        } else {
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

// Decides who plays next. An opening, capture or token brought home earns another turn, as does a
// six below the limit; a plain move hands over. Once four tokens are home, a homecoming starts
// neither.
void GameController::OnMarkerMoveFinished(Marker& m, bool opened, bool captured, bool home) {
    if (gameStatus == GameStatus::InActive) return;  // the match is decided
    auto passOnThirdSix = [this] {
        if (ContinuousSixCount < 3) {
            MyTurnEvent.Invoke();
        } else {
            ContinuousSixCount = 0;
            TransferTurnToNextPlayer();
        }
    };
    if (opened) {
        passOnThirdSix();
        return;
    }
    m.hasEliminated = Marker::HasEliminated::False;
    if (DiceNumber != 6) {
        if (home) {
            if (TokenAtHome.size() < 4) MyTurnEvent.Invoke();
        } else if (captured) {
            MyTurnEvent.Invoke();
        } else {
            TransferTurnToNextPlayer();
        }
        return;
    }
    // Counted before the limit is checked: a six moved with the count at 1 makes it 2 and gives
    // another turn, while reaching 3 hands over.
    ++ContinuousSixCount;
    if (home && TokenAtHome.size() >= 4) return;
    passOnThirdSix();
}

void GameController::SlideTurnIndicator(float x) {
    if (turnPasser) Runtime::Tween::LocalMove(*turnPasser, {x, 13, 0}, 0.1f);
}

void GameController::TransferTurnToNextPlayer() {
    Note({.kind = PlayEntry::Kind::HandOver});
    ++turnNumber;
    diceRolledState = DiceRolled::False;
    ContinuousSixCount = 0;
    if (timeOver == TimeOver::True && !isAnyMarkerOpen()) TimeExhaustFunc();
    // Statuses are restored before the list is cleared, because the list is the only record used
    // here of which tokens were barred.
    for (Marker* t : OverLappingTokens) t->overlapStatus = Marker::OverlapStatus::Normal;
    OverLappingTokens.clear();
    // From here a hand-over still waiting from PassLater does nothing, because it checks isMyTurn
    // when it fires.
    isMyTurn = false;
    TimerReset();
    if (SelfTimer) SelfTimer->SetActive(false);
    if (OppTimer) OppTimer->SetActive(true);
    if (GreenDice_Img) GreenDice_Img->node().SetActive(true);
    if (DiceButton) DiceButton->node().SetActive(false);
    SlideTurnIndicator(465);
    if (RoomLink* link = RoomLink::Current()) {
        auto next = link->NextPlayer(link->LocalActorNumber());
        Raise(PlayerTurnEventCode, EventArray{PlayerRef{next.value_or(0)}});
    }
    // Whether the opponent took the turn: the next beacon marks it present again.
    Invoke("handOverCheck", [this] {
        gamePlayState = GamePlayState::Offline;
        isOponentAlive = false;
    }, 1);
    if (greenRegionAnimationObject) greenRegionAnimationObject->SetActive(true);
    if (blueregionAnimatorObject) blueregionAnimatorObject->SetActive(false);
}

Routine GameController::ShowOpponentDice(int d) {
    if (GreenDiceAnime) {
        GreenDiceAnime->SetActive(false);
        GreenDiceAnime->SetActive(true);
    }
    // The face changes only after the animation has had 0.3 s, and ShowDiceFace updates both dice
    // images.
    co_await WaitForSeconds(0.3f);
    ShowDiceFace(d);
}

}  // namespace Com::Zorvani::Pavrelo
