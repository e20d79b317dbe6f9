/*
 * Plays token moves on the match board: a tapped token's move, a move replayed from a room event
 * or a record, and the walk back to the yard after a capture. A tap runs from OnMarkerClick into
 * Move, which announces the move; on the receiving device OnRoomEvent puts it in the controller's
 * replay queue, and Replay plays it. Both take the outcome from the rules board first and then
 * animate it with Open or Step. The box lists and MovedSteps are shared with the controller and
 * change during the routines, so the order of steps in them matters.
 */
#include "engine/Marker.h"

#include <algorithm>

#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/Node.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Effects.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
using Runtime::Routine;
using Runtime::Vector3;
using Runtime::WaitForSeconds;
namespace Tween = Runtime::Tween;

namespace {
// Where a token stands inside a square it passes, and inside its yard slot.
constexpr Vector3 StepOffset{-5, 27, 0};
constexpr Vector3 LocalYardOffset{-4.5f, 30, 0};
constexpr Vector3 OpponentYardOffset{-3.76f, 30, 0};

bool IsSafe(const Runtime::Node& square) { return square.tag == "Safe"; }
bool IsHome(const Runtime::Node& square) { return square.tag == "Home"; }

void SetLayout(Runtime::Node& square, bool on) {
    if (auto* g = square.GetComponent<Runtime::LayoutGroup>()) g->SetEnabled(on);
}

// Counts a running move, replay or return, for as long as the routine runs.
struct BusyScope {
    // The scope lives in the coroutine's frame, so its destructor runs on an early co_return as
    // well as at the end, and no increment is left unmatched. It holds a reference to the marker's
    // counter, so the marker must outlive the routine.
    explicit BusyScope(int& n) : n_(n) { ++n_; }
    ~BusyScope() { --n_; }
    int& n_;
};
}  // namespace

void MarkerMoveIndicator::Awake() {
    // One endless spin for the token's whole life; it shows only while the ring does.
    Tween::Rotate(node(), node().rect.rotationZ - 360, 1).SetEase(Ease::Linear).SetLoops(-1);
}

void MarkerMoveIndicator::Show(bool on) { node().SetActive(on); }

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// "BM3" becomes "GM3"; a name with another prefix, such as "GM2", comes back unchanged.
std::string OpponentName(const std::string& localName) {
    if (localName.rfind("BM", 0) == 0) return "GM" + localName.substr(2);
    return localName;
}

bool Marker::IsLocal() const { return node().tag == "Blue"; }
const std::string& Marker::Name() const { return node().Name(); }
GameController& Marker::GC() const { return *GameController::GC; }

void Marker::Awake() {
    myState = OpenState::closed;
    homeState = AtHomeState::No;
    MovedSteps = 0;
    hasEliminated = HasEliminated::False;
    if (MarkerButton) MarkerButton->onClick.AddListener([this] { OnMarkerClick(); });
}

void Marker::OnEnable() {
    if (MarkerButton) MarkerButton->interactable = false;
    if (RedRing) RedRing->SetActive(true);
    if (RoomLink* link = RoomLink::Current()) {
        // The link is remembered because RoomLink::Current() may have changed by the time of
        // OnDisable, and the listener id means something only to the link that gave it out.
        listening_ = link;
        listener_ = link->onEvent.AddListener([this](const ReceivedEvent& e) { OnRoomEvent(e); });
    }
}

void Marker::OnDisable() {
    // The remembered link is dereferenced here, so it must still exist when the token is disabled.
    if (listening_) listening_->onEvent.RemoveListener(listener_);
    listening_ = nullptr;
}

void Marker::OnRoomEvent(const ReceivedEvent& e) {
    if (e.code != MarkerSelectedEventCode) return;  // code 6 has no sender
    // A refused content is logged once, by the controller, which reads every event.
    auto decoded = DecodeMatchEvent(e.code, e.senderActor, *e.content);
    if (!decoded.event) return;
    // With this event code the decoder yields either a MarkerSelected or no event, so std::get
    // cannot meet another alternative.
    const auto& moved = std::get<MatchEvent::MarkerSelected>(*decoded.event);
    ReceivedMarkerSelectedEvent(moved.markerName, moved.dice);
}

void Marker::ReceivedMarkerSelectedEvent(const std::string& markerName, int diceNumber) {
    // All enabled markers hear the same event, and the name picks out the one it is meant for. The
    // sender has already translated its "BM2" to "GM2", the name that token has on this device.
    if (markerName != Name() || IsLocal() || diceNumber < 1 || diceNumber > 6) return;
    // A watched match's moves come from its record only.
    if (GameController::GC && !GC().Watching()) GC().QueueReplay(*this, diceNumber);
}

void Marker::SendMarkerSelectedEvent() {
    GC().Raise(MatchEvent::MarkerSelected{OpponentName(Name()), GC().DiceNumber});
}

void Marker::OnMarkerClick() {
    auto& gc = GC();
    gc.timerStart = GameController::StartTimer::False;
    if (gc.diceRolledState != GameController::DiceRolled::True || !IsLocal()) return;
    const int d = gc.DiceNumber;
    if (!gc.MayMove(*this, d)) return;
    gc.onMarkerClick = GameController::OnMarkerClick::True;
    // The roll is used up and the tokens are locked before the coroutine starts, so a second tap
    // stops at the DiceRolled check and one roll cannot pay for two moves.
    gc.diceRolledState = GameController::DiceRolled::False;
    gc.TokenInteractableSwitch(false);
    // A token in the yard is noted as moving from -1 to 0 whatever the dice shows; an open token
    // on index 10 with a 4 is noted as 10 to 14.
    const bool opening = myState == OpenState::closed;
    gc.Note({.kind = PlayEntry::Kind::Move, .dice = d, .token = Name(), .from = opening ? -1 : MovedSteps,
             .to = opening ? 0 : MovedSteps + d});
    StartCoroutine(Move());
}

// Glides the token to the start square in canvas coordinates, and only then makes it a child of
// that square and zeroes its local position. Attaching it earlier would cut the glide short.
Routine Marker::Open(float moveSeconds, bool local) {
    auto& gc = GC();
    Tween::Kill(node());  // a return to the yard may still be gliding
    node().rect.localScale = Vector3::One();
    Tween::Move(node(), tokenStartPoint, moveSeconds).SetEase(Ease::InOutSine);
    co_await WaitForSeconds(moveSeconds);
    Runtime::Node& start = *gc.PathOf(*this)[0];
    gc.BoxOf(start).TokensOnBox.push_back(this);
    node().SetParent(&start);
    node().SetLocalPosition({0, 0, 0});
    if (local) {
        // The token has already been added to the list, so a size above 1 means that another one
        // stood here before it.
        if (gc.BoxOf(start).TokensOnBox.size() > 1) {
            node().SetAsLastSibling();
            gc.scalingOnOverlapping(start);
        }
    } else if (IsSafe(start)) {
        node().SetAsFirstSibling();
        gc.scalingOnOverlapping(start);
    }
}

// Walks the squares one by one and leaves MovedSteps at the starting index until the walk is over,
// so path[MovedSteps + i] is the i-th square ahead: from 10 with a 3 it visits 11, 12 and 13. The
// caller must make sure beforehand that the path is long enough, and must add the token to the
// landing square's box afterwards, since only the removal from the old box is done here.
Routine Marker::Step(int dice, float secondsPerSquare) {
    auto& gc = GC();
    const auto& path = gc.PathOf(*this);
    Runtime::Node& from = *path[MovedSteps];
    gc.BoxOf(from).Remove(this);
    gc.Revertscaling(*this, from);
    for (int i = 1; i <= dice; ++i) {
        Runtime::Node& s = *path[MovedSteps + i];
        // The square's layout is switched off while the token glides in, so that it does not place
        // the token itself and work against the tween.
        SetLayout(s, false);
        node().SetParent(&s, true);
        Tween::Scale(node(), 1.4f, 0.2f).SetEase(Ease::InOutQuad);
        Tween::LocalMove(node(), StepOffset, 0.2f).SetEase(Ease::InOutQuad);
        // The shrink begins at 0.15 s, just before the 0.2 s growth ends, which makes the step
        // look like a small hop.
        Tween::Scale(node(), 1.0f, 0.1f).SetDelay(0.15f).SetEase(Ease::InOutQuad);
        gc.PlayTrail(IsLocal(), MovedSteps + i - 1, !IsHome(s));
        co_await WaitForSeconds(secondsPerSquare);
        SetLayout(s, true);
    }
    MovedSteps += dice;
    if (!IsHome(*path[MovedSteps])) gc.PlayTrail(IsLocal(), MovedSteps, true);
    co_await WaitForSeconds(0.05f);
}

// Runs on the captured token while the capturing token's routine waits for it. MovedSteps keeps
// the old index during the walk and is cleared only at the end.
Routine Marker::SendBackToYard(Vector3 slotOffset) {
    BusyScope busy(busy_);
    auto& gc = GC();
    const auto& path = gc.PathOf(*this);
    Runtime::Node* square = path[MovedSteps];
    // Index 0 is included, so a token captured on index 20 makes 21 hops of 0.0275 s, a little
    // under 0.6 s in all.
    for (int i = MovedSteps; i >= 0; --i) {
        node().SetPosition(path[i]->Position());
        co_await WaitForSeconds(0.0275f);
    }
    // The token leaves the list before the square is scaled again, so that scaling works on the
    // tokens that remain.
    gc.BoxOf(*square).Remove(this);
    gc.scalingOnOverlapping(*square);
    if (Runtime::Node* slot = gc.YardSlotOf(*this)) {
        node().SetParent(slot, true);
        node().rect.anchorMin = node().rect.anchorMax = {0.5f, 0.5f};
        // This one-second glide is not awaited, so the routine ends while the token is still
        // moving. That is why Open first kills the tweens on the node.
        Tween::LocalMove(node(), slotOffset, 1);
    }
    node().rect.localScale = Vector3::One();
    // The token waits in its yard; it becomes tappable again only when a six marks it.
    if (MarkerButton) MarkerButton->interactable = false;
    overlapStatus = OverlapStatus::Normal;
    // An open token on its start square also has MovedSteps 0, so myState is what tells the yard
    // from the start square.
    myState = OpenState::closed;
    safeState = SafeState::Unsafe;
    MovedSteps = 0;
}

Routine Marker::Move() {
    BusyScope busy(busy_);
    auto& gc = GC();
    gc.onMarkerClick = GameController::OnMarkerClick::False;
    gc.diceRolledState = GameController::DiceRolled::False;
    gc.AllLocalMarkerSpikeRollingAnimation(false);
    const int d = gc.DiceNumber;
    // What the move does, decided before it is played: where it lands, whom it captures.
    const Rules::MoveResult move = gc.RulesBoard().Move(gc.RefOf(*this), d);

    if (move.opened) {
        myState = OpenState::open;
        gc.ContinuousSixCount = Rules::CountSix(gc.ContinuousSixCount, d);
        std::erase(gc.ClosedTokens, this);
        safeState = SafeState::Safe;
        // The move is announced before it is animated, so the other device can begin its replay
        // without waiting for this one to finish.
        SendMarkerSelectedEvent();
        co_await Open(0.5f, true);
        // The time can run out while the animation is awaited, so the flag is read after it.
        if (gc.timeOver == GameController::TimeOver::True) gc.TimeExhaustFunc();
        gc.OnMarkerMoveFinished(*this, move);
        co_return;
    }

    SendMarkerSelectedEvent();
    co_await Step(d, 0.225f);
    if (gc.timeOver == GameController::TimeOver::True) gc.TimeExhaustFunc();

    Runtime::Node& square = *gc.PathOf(*this)[MovedSteps];
    auto& onBox = gc.BoxOf(square).TokensOnBox;
    onBox.push_back(this);
    // With a victim the square is not scaled here: SendBackToYard does that once the victim has
    // left the box.
    Marker* victim = move.captured ? gc.TokenOf(*move.captured) : nullptr;
    if (!victim && onBox.size() >= 2) {
        node().SetAsLastSibling();
        gc.scalingOnOverlapping(square);
    }
    for (Marker* t : gc.MarkersWhereMovementIsPossible(d)) t->overlapStatus = OverlapStatus::Normal;

    if (move.home) {
        homeState = AtHomeState::Yes;
        if (RedRing) RedRing->SetActive(false);
        PlayHomeBurst();
        gc.TokenAtHome.push_back(this);
        // The token is added before the count is taken, so the fourth arrival is the one that
        // declares the result.
        if (gc.TokenAtHome.size() == 4) gc.GameWinnerDeclare(GameConstants::ResultType_3);
    }
    if (victim) {
        gc.Note({.kind = PlayEntry::Kind::Capture, .dice = d, .token = Name(), .captured = victim->Name()});
        // These are two separate counters whose names differ only in the case of the first letter;
        // Replay changes TokenCaptured but not tokenCaptured.
        ++GameConstants::Current().tokenCaptured;
        ++GameConstants::Current().TokenCaptured;
        hasEliminated = HasEliminated::True;
        gc.ShowCaptureCounts();
        co_await victim->SendBackToYard(OpponentYardOffset);
        co_await WaitForSeconds(0.2f);
    }
    // Reported last, after a captured token has walked back, so the controller continues with the
    // boxes and counts already up to date.
    gc.OnMarkerMoveFinished(*this, move);
}

void Marker::PlayHomeBurst() {
    if (!homeParticalEffect) return;
    homeParticalEffect->SetActive(true);
    if (auto* fx = homeParticalEffect->GetComponent<Runtime::ParticleEffect>()) fx->Play();
    // The delayed call captures the node alone and not this marker; the node must still exist 3
    // seconds later.
    Runtime::Node* fxNode = homeParticalEffect;
    GC().Invoke("homeBurst" + Name(), [fxNode] { fxNode->SetActive(false); }, 3);
}

// Plays like Move, but sends nothing and does not call OnMarkerMoveFinished, so a replayed move is
// not echoed to the device it came from.
Routine Marker::Replay(int d) {
    BusyScope busy(busy_);
    auto& gc = GC();
    // The opponent's own device held its move to the rules; here it is only played out,
    // unless it is no move at all (a closed token without a six, a step past home). A match
    // watched from its record plays the watched player's own moves the same way.
    Rules::BoardState board = gc.RulesBoard();
    const Rules::TokenRef self = gc.RefOf(*this);
    // The condition is true when the move is to be dropped. A closed token with a 4 ends here
    // before anything is noted or changed; with a 6 it goes on to open.
    if (board.Token(self).open ? !board.IsOpenMovable(self, d) : d != 6) co_return;
    const Rules::MoveResult move = board.Move(self, d);
    const bool own = IsLocal();
    if (move.opened) {
        gc.Note({.kind = PlayEntry::Kind::Move, .own = own, .dice = d, .token = Name(), .from = -1, .to = 0});
        myState = OpenState::open;
        safeState = SafeState::Safe;
        co_await Open(0.5f, own);
        co_return;
    }
    gc.Note({.kind = PlayEntry::Kind::Move, .own = own, .dice = d, .token = Name(), .from = move.from, .to = move.to});
    co_await Step(d, own ? 0.225f : 0.25f);
    Runtime::Node& square = *gc.PathOf(*this)[MovedSteps];
    auto& onBox = gc.BoxOf(square).TokensOnBox;
    onBox.push_back(this);
    Marker* victim = move.captured ? gc.TokenOf(*move.captured) : nullptr;
    if (own) {
        // As on the mover's device: the mover goes on top of the stack.
        if (!victim && onBox.size() >= 2) {
            node().SetAsLastSibling();
            gc.scalingOnOverlapping(square);
        }
    } else if (onBox.size() > 1) {
        // The replayed token goes under the others: on a plain square once for each own
        // token met before the captured one.
        if (IsSafe(square)) {
            node().SetAsFirstSibling();
            gc.scalingOnOverlapping(square);
        } else {
            // With a token of the mover's colour, the victim and the mover in the box, in that
            // order, the scaling runs once and the loop stops at the victim. With two tokens of
            // that colour and no victim it runs twice.
            for (Marker* t : onBox) {
                if (t == victim) break;
                if (t == this || t->node().tag != node().tag) continue;
                node().SetAsFirstSibling();
                gc.scalingOnOverlapping(square);
            }
        }
    }
    if (victim) {
        gc.Note({.kind = PlayEntry::Kind::Capture, .own = own, .dice = d, .token = Name(), .captured = victim->Name()});
        // The conditional selects the counter itself, and the increment applies to the one chosen:
        // captures by this device's player, or tokens that player has lost.
        ++(own ? GameConstants::Current().TokenCaptured : GameConstants::Current().TokenGotCaptured);
        gc.ShowCaptureCounts();
        co_await victim->SendBackToYard(own ? OpponentYardOffset : LocalYardOffset);
    }
    if (move.home) {
        if (RedRing) RedRing->SetActive(false);
        PlayHomeBurst();
        homeState = AtHomeState::Yes;
        // An opponent's token stays out of TokenAtHome, because Move takes a size of 4 there as
        // this player's finish.
        if (own) gc.TokenAtHome.push_back(this);
        if (onBox.size() > 1) gc.scalingOnOverlapping(square);
    }
}

}  // namespace Com::Zorvani::Pavrelo
