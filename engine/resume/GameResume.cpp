// A match taken up again after this device's app stopped in the middle of it and rejoined its
// room: the device asks the other for every event of the match it met (room event 15), takes
// the answer only when it agrees with this device's journal and the rules accept it
// (engine/rules/MatchResume.h), and goes on from there. The other device's side: answering.
// A resume that cannot be made safely ends the match honestly: the room is left and the match
// reported cancelled, and the backend's verdict decides the panel.
#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "engine/resume/MatchJournal.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Rules::Colour;
using Sync = MatchEvent::SyncOponentOnAlive;

namespace {
// What one part of an answer carries at most: well inside the room's message size.
constexpr std::size_t PartBytes = 4000;
double Now() { return Runtime::World::Current().GetClock().Time(); }
}  // namespace

void GameController::Journal(std::int32_t sender, std::uint8_t code, const EventValue& content) {
    if (resuming_ || !MatchEvent::ChangesTheMatch(code)) return;
    MatchJournal::Device().Add({sender, code, content});
}

// --- this device rejoined: ask, and take the answer up ---------------------------------------

void GameController::BeginResume() {
    resuming_ = true;
    Runtime::Log::Info("GameController :: rejoined the match: asking the other device for it");
    InvokeRepeating("resumeAsk", [this] { Raise(Sync::Code, Content(Sync{})); }, 0, ResumeAskSeconds);
    Invoke("resumeGiveUp", [this] { GiveUpResume("no answer came from the other device"); }, ResumeAnswerSeconds);
}

void GameController::OnSync(const Sync& sync) {
    if (sync.ask) return AnswerAsk();
    if (!resuming_) return;  // an answer this device did not ask for, or one it has taken already
    if (sync.part == 0) {
        answer_.clear();
        answerParts_ = sync.parts;
        answerFirst_ = sync.firstActor;
        nextPart_ = 0;
    }
    // Parts come in order; an answer with a part missing or out of place waits for the next one.
    if (sync.part != nextPart_ || sync.parts != answerParts_ || sync.firstActor != answerFirst_) {
        Runtime::Log::Warn("GameController :: part " + std::to_string(sync.part) + " of the answer came out of order");
        nextPart_ = -1;
        return;
    }
    answer_.insert(answer_.end(), sync.events.begin(), sync.events.end());
    if (++nextPart_ == answerParts_) TakeUp();
}

void GameController::TakeUp() {
    CancelInvoke("resumeAsk");
    CancelInvoke("resumeGiveUp");
    RoomLink* link = RoomLink::Current();
    const std::int32_t self = link ? link->LocalActorNumber() : 0;
    const std::int32_t other = link ? link->NextPlayer(self).value_or(0) : 0;
    MatchJournal& journal = MatchJournal::Device();
    // A journal of another room or seat is no knowledge of this match: nothing of this
    // device's own may then be in the answer.
    const bool known = journal.Of(GameConstants::Current().roomName, self);
    static const std::vector<LoggedEvent> nothing;
    const Rules::ResumeOutcome resumed = Rules::ResumeMatch(self, other, answerFirst_, known ? journal.FirstActor() : std::nullopt,
                                                            known ? journal.Events() : nothing, answer_);
    if (!resumed.match) return GiveUpResume("the other device's answer was refused: " + resumed.refusal);
    const Rules::ResumedMatch& r = *resumed.match;
    if (!PlaceResumed(r)) return GiveUpResume("the board could not be set as the answer has it");
    // The event that decided the match, when it is decided: in the answer, or among the lost.
    std::optional<LoggedEvent> deciding;
    if (r.state.outcome) {
        const std::size_t at = r.state.decidedAt - 1;
        deciding = at < answer_.size() ? answer_[at] : r.lost[at - answer_.size()];
    }
    journal.Replace(GameConstants::Current().roomName, self, answerFirst_, std::move(answer_));
    answer_.clear();
    resuming_ = false;
    resumed_ = true;
    if (panels) panels->ShowProgressLoader(false);
    Runtime::Log::Info("GameController :: the match goes on at turn " + std::to_string(turnNumber) + " from " +
                       std::to_string(journal.Events().size()) + " events, " + std::to_string(r.lost.size()) +
                       " of this device's sent again");
    // What never left this device before it stopped goes out now, as it was (and is journaled).
    for (const LoggedEvent& e : r.lost) Raise(e.code, e.content);
    GoOnResumed(r, deciding ? &*deciding : nullptr);
}

bool GameController::PlaceResumed(const Rules::ResumedMatch& r) {
    const Rules::MatchState& s = r.state;
    // This device's tokens are blue on its own screen, whichever colour it has in the match.
    const Rules::BoardState view = r.side == Colour::Blue ? s.board : Rules::Mirrored(s.board);
    if (!PlacePosition(view, s.Player(r.side), s.Player(Board::Other(r.side)), s.turnNumber)) return false;
    timeOver = TimeOver::False;  // no turn of this run has timed out
    return true;
}

bool GameController::PlacePosition(const Rules::BoardState& view, const Rules::PlayerRecord& own,
                                   const Rules::PlayerRecord& theirs, int turn) {
    for (int square = 0; square < Board::SquareCount; ++square)
        for (Rules::TokenRef t : view.On(square)) {
            Marker* m = TokenOf(t);
            const int steps = view.Token(t).steps;
            if (!m || steps >= static_cast<int>(PathOf(*m).size())) return false;
            m->myState = Marker::OpenState::open;
            m->safeState = Marker::SafeState::Safe;
            m->MovedSteps = steps;
            Runtime::Node& node = *PathOf(*m)[steps];
            BoxOf(node).TokensOnBox.push_back(m);
            m->node().SetParent(&node);
            m->node().SetLocalPosition({0, 0, 0});
            m->node().rect.localScale = Runtime::Vector3::One();
            if (steps == Board::HomeIndex) {
                m->homeState = Marker::AtHomeState::Yes;
                if (m->RedRing) m->RedRing->SetActive(false);
                if (m->IsLocal()) TokenAtHome.push_back(m);
            }
            scalingOnOverlapping(node);
        }
    if (!(RulesBoard() == view)) return false;

    RemainingChances = own.lives;
    opponentLives = theirs.lives;
    auto showLives = [](std::vector<Runtime::Node*>& icons, int lives) {
        for (int i = 0; i < static_cast<int>(icons.size()); ++i)
            if (icons[i]) icons[i]->rect.localScale = i < lives ? Runtime::Vector3::One() : Runtime::Vector3{0, 0, 1};
    };
    showLives(PlayerGreenLife, own.lives);
    showLives(OpponentGreenLife, theirs.lives);
    GameConstants::Current().TokenCaptured = own.captures;
    GameConstants::Current().tokenCaptured = own.captures;
    GameConstants::Current().TokenGotCaptured = theirs.captures;
    ShowCaptureCounts();
    turnNumber = turn;
    return true;
}

void GameController::ShowTurnOf(bool local) {
    if (SelfTimer) SelfTimer->SetActive(local);
    if (OppTimer) OppTimer->SetActive(!local);
    if (DiceButton) DiceButton->node().SetActive(local);
    if (GreenDice_Img) GreenDice_Img->node().SetActive(!local);
    if (blueregionAnimatorObject) blueregionAnimatorObject->SetActive(local);
    if (greenRegionAnimationObject) greenRegionAnimationObject->SetActive(!local);
    SlideTurnIndicator(local ? -465 : 465);
}

void GameController::GoOnResumed(const Rules::ResumedMatch& r, const LoggedEvent* deciding) {
    const Rules::MatchState& s = r.state;
    if (s.outcome) {
        gameStatus = GameStatus::InActive;
        const Rules::Outcome mine{s.outcome->winner == r.side ? Colour::Blue : Colour::Green, s.outcome->reason};
        RoomLink* link = RoomLink::Current();
        if (deciding && link && deciding->sender != link->LocalActorNumber()) {
            ReceivedResult(mine, deciding->code);  // as if the other device's result event came now
            return;
        }
        // This device had decided before its app stopped: its report goes again (a repeat is
        // answered with the same verdict, which opens the panel).
        const std::string reason = Rules::ReasonCode(mine.reason);
        if (mine.winner == Colour::Blue) {
            isWinAPICalled = true;
            gameResultState = GameResultState::Win;
            SendGameWinAPI(reason);
        } else {
            isLossAPICalled = true;
            UpdateLostPanel();
            SendGameLossAPI(mine.reason == Rules::EndReason::LivesGone, reason);
        }
        return;
    }
    gameStatus = GameStatus::Active;
    if (s.dice >= 1) ShowDiceFace(s.dice);
    if (s.turn.colour != r.side) {
        ShowTurnOf(false);
        return;
    }
    ShowTurnOf(true);
    ContinuousSixCount = s.turn.sixes;
    for (int n : s.turn.barred) {
        Marker* t = TokenOf({Colour::Blue, n});
        OverLappingTokens.push_back(t);
        t->overlapStatus = Marker::OverlapStatus::IsOverrlapping;
    }
    switch (s.phase) {
        case Rules::Phase::Roll: MyTurnEvent.Invoke(); break;
        case Rules::Phase::Move:
            // Rolled before the app stopped: the same roll is moved now, its turn timer full.
            MyTurn();
            if (DiceButton) DiceButton->interactable = false;
            if (ArrowAnime) ArrowAnime->SetActive(false);
            DiceNumber = s.dice;
            diceRolledState = DiceRolled::True;
            OfferMoveAfterRoll(s.dice);
            break;
        case Rules::Phase::Pass:
            // The hand-over did not leave the device before it stopped.
            isMyTurn = true;
            DiceNumber = s.dice;
            PassLater(0.5f);
            break;
        case Rules::Phase::Over: break;
    }
}

// No safe way back into the match: the other device's absence handling settles its side once
// this one has left the room, and this one reports the match cancelled; the verdict (the
// other player's result, when it came first) decides what the panel shows.
void GameController::GiveUpResume(const std::string& why) {
    Runtime::Log::Warn("GameController :: the match could not be taken up again: " + why);
    CancelInvoke("resumeAsk");
    CancelInvoke("resumeGiveUp");
    resuming_ = false;
    answer_.clear();
    gameStatus = GameStatus::InActive;
    if (panels) panels->ShowProgressLoader(false);
    MatchJournal::Device().Clear();
    if (RoomLink* link = RoomLink::Current(); link && link->InRoom()) link->LeaveRoom();
    CancelCurrentGame();
}

// --- the other device rejoined: answer with the match ------------------------------------------

void GameController::AnswerAsk() {
    if (resuming_) return;  // nothing of the match to give
    // Asked again before the last answer could arrive: that answer is on its way.
    if (Now() - answeredAt_ < AnswerEverySeconds) return;
    const MatchJournal& journal = MatchJournal::Device();
    std::vector<Sync> parts(1);
    std::size_t bytes = 0;
    for (const LoggedEvent& e : journal.Events()) {
        std::string encoded;
        Ludo::Room::EncodeValue(e.content, encoded);
        const std::size_t size = encoded.size() + 16;  // the entry's array, sender and code
        if (bytes + size > PartBytes && !parts.back().events.empty()) {
            parts.emplace_back();
            bytes = 0;
        }
        parts.back().events.push_back(e);
        bytes += size;
    }
    if (parts.size() > static_cast<std::size_t>(Sync::MaxParts)) {
        Runtime::Log::Error("GameController :: the match is too long to be given to the rejoined device");
        return;
    }
    answeredAt_ = Now();
    const std::int32_t first = journal.FirstActor().value_or(0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].ask = false;
        parts[i].part = static_cast<std::int32_t>(i);
        parts[i].parts = static_cast<std::int32_t>(parts.size());
        parts[i].firstActor = first;
        Raise(Sync::Code, Content(parts[i]));
    }
    Runtime::Log::Info("GameController :: gave the rejoined device the match: " + std::to_string(journal.Events().size()) +
                       " events in " + std::to_string(parts.size()) + " part(s)");
}

}  // namespace Com::Zorvani::Pavrelo
