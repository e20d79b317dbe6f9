// A recorded match watched again: the controller shows what the record holds, both players'
// events, and plays, times and sends nothing. The watcher (replay/) reads the record and
// hands over each event with the match as the rules have it after the event, seen from the
// watched player, whose tokens are this screen's blue ones. The screen shows what that
// player's device showed: its own rolls and moves as the mover's device plays them, the
// other player's as a replay, and at the end the result panel that device ended with.
#include <string>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"
#include "runtime/platform/Log.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

using Rules::Colour;
using Runtime::Routine;
using Runtime::WaitForSeconds;

namespace {
// A move event names the sender's token as the other device knows it: "GM1".."GM4".
int TokenNumberOf(const std::string& name) { return name.size() == 3 ? name[2] - '0' : 0; }
}  // namespace

void GameController::WatchEvent(bool own, const MatchEvent::Any& event, const Rules::MatchState& after) {
    if (!Watching()) return;
    turnNumber = after.turnNumber;
    if (const auto* dice = std::get_if<MatchEvent::Dice>(&event)) {
        if (own) {
            DiceNumber = dice->value;
            ShowWatchedTurn(after);
            StartCoroutine(ShowOwnDice(dice->value, after.phase == Rules::Phase::Move));
        } else {
            StartCoroutine(ShowOpponentDice(dice->value));
        }
    } else if (const auto* moved = std::get_if<MatchEvent::MarkerSelected>(&event)) {
        Marker* m = TokenOf({own ? Colour::Blue : Colour::Green, TokenNumberOf(moved->markerName)});
        if (!m) return;
        if (own) {
            ++watchedRolls_;  // the roll's markings are over
            AllLocalMarkerSpikeRollingAnimation(false);
        }
        QueueReplay(*m, moved->dice);
        ShowWatchedTurn(after);
    } else if (const auto* timer = std::get_if<MatchEvent::Timer>(&event)) {
        if (Runtime::Image* ring = own ? SelffillImg : OppfillImg) {
            ring->fillAmount = timer->fill;
            ApplyRingColour(*ring, timer->fill);
        }
    } else if (std::holds_alternative<MatchEvent::PlayerTurn>(event)) {
        ++watchedRolls_;
        AllLocalMarkerSpikeRollingAnimation(false);
        TimerReset();
        ShowTurnOf(after.turn.colour == Colour::Blue);
        ShowWatchedTurn(after);
    } else if (const auto* life = std::get_if<MatchEvent::LifeToRemove>(&event)) {
        auto& icons = own ? PlayerGreenLife : OpponentGreenLife;
        if (life->life >= 1 && life->life <= static_cast<int>(icons.size())) AnimateLifeIcon(icons[life->life - 1]);
        if (own) {
            RemainingChances = after.Player(Colour::Blue).lives;
            TimeExhaustFunc();  // the watched player's device showed the notice of its timed-out turn
        } else {
            opponentLives = after.Player(Colour::Green).lives;
        }
    }
    // The results (8, 9, 17) open the panel through WatchResult, the beacons and the rest show nothing.
}

void GameController::WatchPosition(const Rules::MatchState& s) {
    if (!Watching()) return;
    if (!PlacePosition(s.board, s.Player(Colour::Blue), s.Player(Colour::Green), s.turnNumber))
        Runtime::Log::Error("GameController :: the watched position could not be set on the board");
    TimerReset();
    ShowTurnOf(s.turn.colour == Colour::Blue);
    if (s.dice >= 1) ShowDiceFace(s.dice);
    DiceNumber = s.dice >= 1 ? s.dice : 1;
    ShowWatchedTurn(s);
    if (s.turn.colour == Colour::Blue && s.phase == Rules::Phase::Move && !s.outcome)
        AllLocalMarkerSpikeRollingAnimation(true);
}

// The arrow over the watched player's dice while it is to roll; its six count and the
// tokens the roll barred, which decide the markings.
void GameController::ShowWatchedTurn(const Rules::MatchState& s) {
    const bool ownTurn = s.turn.colour == Colour::Blue && !s.outcome;
    if (ArrowAnime) ArrowAnime->SetActive(ownTurn && s.phase == Rules::Phase::Roll);
    for (Marker* t : OverLappingTokens) t->overlapStatus = Marker::OverlapStatus::Normal;
    OverLappingTokens.clear();
    ContinuousSixCount = ownTurn ? s.turn.sixes : 0;
    if (!ownTurn) return;
    for (int n : s.turn.barred)
        if (Marker* t = TokenOf({Colour::Blue, n})) {
            OverLappingTokens.push_back(t);
            t->overlapStatus = Marker::OverlapStatus::IsOverrlapping;
        }
}

Routine GameController::ShowOwnDice(int d, bool offer) {
    const int roll = ++watchedRolls_;
    if (BlueDiceAnime) {
        BlueDiceAnime->SetActive(false);  // restarts the flip-book
        BlueDiceAnime->SetActive(true);
    }
    co_await WaitForSeconds(0.225f);
    ShowDiceFace(d);
    if (offer && roll == watchedRolls_) AllLocalMarkerSpikeRollingAnimation(true);
}

// The panel the watched player's device ended with once the backend had answered its report:
// its reason line as that device set it on the way.
void GameController::WatchResult(const Rules::Outcome& o) {
    if (!Watching()) return;
    gameStatus = GameStatus::InActive;
    ++watchedRolls_;
    AllLocalMarkerSpikeRollingAnimation(false);
    if (ArrowAnime) ArrowAnime->SetActive(false);
    if (BlackPanel) BlackPanel->SetActive(true);
    const bool won = o.winner == Colour::Blue;
    const char* line = nullptr;
    switch (o.reason) {
        case Rules::EndReason::AllTokensHome: line = "Lost"; break;
        case Rules::EndReason::LivesGone: line = won ? "AutoExit" : nullptr; break;  // a loss: the panel's own
        case Rules::EndReason::Quit:
            line = "Left";
            if (won && PlayerLeft) PlayerLeft->SetActive(true);
            break;
        default: break;
    }
    if (line && panels) panels->ChangeLostReason(line);
    if (panels) panels->DisablePauseTimer();
    if (won) return ShowWon();
    UpdateLostPanel();
    const bool livesGone = o.reason == Rules::EndReason::LivesGone;
    if (livesGone && GreenCrown) GreenCrown->SetActive(true);
    ShowLost(livesGone, "");
}

}  // namespace Com::Zorvani::Pavrelo
