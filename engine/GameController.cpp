// The controller's lifecycle, board mechanics and room events.
#include "engine/GameController.h"

#include <tuple>

#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/Marker.h"
#include "engine/outcome/StoreMatch.h"
#include "engine/resume/MatchJournal.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/Random.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
using Runtime::Routine;
using Runtime::WaitForSeconds;
namespace Tween = Runtime::Tween;

// The static holds a per-device value, so devices living in one process do not hear each other's
// listeners.
Runtime::Event<const EventArray&>& EventManager::UserData() {
    static Runtime::DeviceValue<Runtime::Event<const EventArray&>> e;
    return e;
}

Runtime::Event<>& GameController::onGameAbandoned() {
    static Runtime::DeviceValue<Runtime::Event<>> e;
    return e;
}

void GameController::Awake() {
    GC = this;
    // Taken before anything else needs it: Raise below and OnEnable later both ask Watching(),
    // which reads startKind_.
    std::tie(startKind_, startWhy_) = MatchStart::Take();
    // A dice function injected before Awake is kept. The default passes faces + 1 because the
    // upper bound is exclusive: six faces ask for Range(1, 7), giving 1 to 6.
    if (!rollDice) rollDice = [](int faces) { return Runtime::Random::Device().Range(1, faces + 1); };
    for (auto* icon : PlayerGreenLife) icon->rect.localScale = Runtime::Vector3::One();
    for (auto* icon : OpponentGreenLife) icon->rect.localScale = Runtime::Vector3::One();
    myTurnListener_ = MyTurnEvent.AddListener([this] { MyTurn(); });
    if (BalanceCoin_txt) BalanceCoin_txt->text = std::to_string(GameConstants::Current().totalCoins);
    Raise(MatchEvent::UserData{GameConstants::Current().AvatarNumber});
}

void GameController::OnEnable() {
    playerLeft_ = PlayerLeft;
    blueCrown_ = BlueCrown;
    greenCrown_ = GreenCrown;
    gameResultState = GameResultState::None;
    // The capture counters live in the device's state, which outlasts this screen, so each match
    // has to clear them itself.
    GameConstants::Current().TokenCaptured = 0;
    GameConstants::Current().TokenGotCaptured = 0;
    ShowPlayers();
    if (Watching()) {  // a record shown again: no room, no backend, nothing of the start
        if (panels) panels->ShowProgressLoader(false);
        return;
    }
    RegisterStoreMatch(*this);
    if (RoomLink* link = RoomLink::Current()) {
        // The link is remembered so that OnDisable unsubscribes from the one it subscribed to,
        // even if RoomLink::Current() has changed by then.
        listening_ = link;
        listener_ = link->onEvent.AddListener([this](const ReceivedEvent& e) { OnRoomEvent(e); });
    }
    abandonedListener_ = onGameAbandoned().AddListener([this] { BackBtn_Function(); });
    if (panels) {
        // A match taken up again shows no start-of-match panel: it is already under way.
        panels->ShowProgressLoader(startKind_ != MatchStart::Kind::Fresh);
        if (startKind_ == MatchStart::Kind::Fresh) panels->EnableAppMinisePanel();
    }
}

void GameController::OnDisable() {
    onGameAbandoned().RemoveListener(abandonedListener_);
    if (listening_) listening_->onEvent.RemoveListener(listener_);
    listening_ = nullptr;
    // The banner and crowns may already be gone when the whole scene ends.
    for (auto* shown : {&playerLeft_, &blueCrown_, &greenCrown_})
        if (*shown) (*shown)->SetActive(false);
}

void GameController::OnDestroy() {
    // Another controller may have published itself in Awake before this one is destroyed; its
    // pointer must not be cleared.
    if (GC == this) GC = nullptr;
}

// Sets up the board, then splits by how the match began. A watched match stops before the beacon
// and the presence check, a rejoined or refused one leaves through the resume code, and only a
// fresh one opens a journal and hands out the first turn.
void GameController::Start() {
    WireButtons();
    onMarkerClick = OnMarkerClick::False;
    diceRolledState = DiceRolled::False;
    if (DiceButton) DiceButton->interactable = false;
    // Opened tokens go to their start square's spot.
    for (Marker* m : BlueMarkers) m->tokenStartPoint = BlueMarkerPath[0]->Position();
    // Both paths must have at least one square by now, as their first entry is read unchecked.
    for (Marker* m : GreenMarkers) m->tokenStartPoint = GreenMarkerPath[0]->Position();
    if (Watching()) {  // the watcher gives the position and the events (watch/GameWatch.cpp)
        watchReady_ = true;
        return;
    }
    RoomLink* link = RoomLink::Current();
    // The beacon's content is built once here and sent unchanged each time. It carries the next
    // player's actor number, or 0 when there is none.
    if (link) beaconValue_ = BeaconContent(link->NextPlayer(link->LocalActorNumber()).value_or(0));
    InvokeRepeating("IsLive", [this] { Raise(IsLive, beaconValue_); }, 0, 0.5f);
    // The first check waits 2 seconds, leaving the other device time to send beacons, which go out
    // every half second; after that it runs once a second.
    InvokeRepeating("OpponentCheck", [this] { CheckOpponentPresence(); }, 2, 1);

    switch (startKind_) {
        case MatchStart::Kind::Rejoined: return BeginResume();
        case MatchStart::Kind::RejoinRefused: return GiveUpResume(startWhy_);
        case MatchStart::Kind::Fresh:
        case MatchStart::Kind::Watched: break;  // a watched match never gets this far
    }
    if (link && link->InRoom()) {
        const std::int32_t self = link->LocalActorNumber();
        // The last argument is the actor who moves first, the master client. On the master that is
        // this device and on the other it is the next player, so both journals name the same
        // starter.
        MatchJournal::Device().Begin(GameConstants::Current().roomName, self,
                                     link->IsMasterClient() ? self : link->NextPlayer(self).value_or(0));
    }
    // The master client takes the first turn. The other device shows the opponent's dice and timer
    // and waits for a PlayerTurn event naming it; a device without a link also ends up in that
    // waiting state.
    if (link && link->IsMasterClient()) {
        if (SelfTimer) SelfTimer->SetActive(true);
        if (OppTimer) OppTimer->SetActive(false);
        SlideTurnIndicator(-465);
        MyTurnEvent.Invoke();
    } else {
        if (OppTimer) OppTimer->SetActive(true);
        if (SelfTimer) SelfTimer->SetActive(false);
        if (DiceButton) DiceButton->node().SetActive(false);
        if (GreenDice_Img) GreenDice_Img->node().SetActive(true);
        SlideTurnIndicator(465);
        if (greenRegionAnimationObject) greenRegionAnimationObject->SetActive(true);
        if (blueregionAnimatorObject) blueregionAnimatorObject->SetActive(false);
    }
}

void GameController::Update() {
    // Nothing runs unless the match is active and the opponent present. An IsAlive event reporting
    // absence therefore freezes the own turn timer until a later one reports presence.
    if (gameStatus != GameStatus::Active || gamePlayState != GamePlayState::Alive) return;
    if (!Rules::LivesGone(RemainingChances)) {
        if (timerStart == StartTimer::True) TimerTick();
    } else {
        timerStart = StartTimer::False;
        GameWinnerDeclare(GameConstants::ResultType_5);
        // Leaving the Active state makes the next frame return at the top, so the lost lives are
        // declared once and not every frame.
        gameStatus = GameStatus::InActive;
    }
}

// --- board mechanics -------------------------------------------------------

Box& GameController::BoxOf(Runtime::Node& square) const { return *square.GetComponent<Box>(); }

const std::vector<Runtime::Node*>& GameController::PathOf(const Marker& m) const {
    return m.IsLocal() ? BlueMarkerPath : GreenMarkerPath;
}

// Shrinks the tokens sharing a square so that they fit: two get 0.8, three 0.6, four 0.5. Five are
// scaled, to 0.4, only on a square tagged "Safe". Any other count, zero included, leaves the sizes
// as they are.
void GameController::scalingOnOverlapping(Runtime::Node& square) {
    auto& tokens = BoxOf(square).TokensOnBox;
    float scale;
    switch (tokens.size()) {
        case 1: scale = 1; break;
        case 2: scale = 0.8f; break;
        case 3: scale = 0.6f; break;
        case 4: scale = 0.5f; break;
        case 5:
            if (square.tag != "Safe") return;
            scale = 0.4f;
            break;
        default: return;
    }
    for (Marker* t : tokens) t->node().rect.localScale = {scale, scale, 1};
}

// For a token leaving a square. It must already be off the square's list, or the rescaling would
// shrink it again. Example: two tokens stand at 0.8 and one leaves; it returns to 1, and the one
// left, now alone, does too.
void GameController::Revertscaling(Marker& token, Runtime::Node& square) {
    token.node().rect.localScale = Runtime::Vector3::One();
    scalingOnOverlapping(square);
}

Runtime::Node* GameController::YardSlotOf(const Marker& m) const {
    // Yard slots are matched by tag, so a slot's tag has to equal its token's Name(); without a
    // match the result is null.
    for (Runtime::Node* slot : m.IsLocal() ? BlueMarkerHolders : GreenMarkerHolders)
        if (slot->tag == m.Name()) return slot;
    return nullptr;
}

// Two counts fill four labels, because a capture by one player is a loss for the other.
void GameController::ShowCaptureCounts() {
    const std::string mine = std::to_string(GameConstants::Current().TokenCaptured);
    const std::string theirs = std::to_string(GameConstants::Current().TokenGotCaptured);
    if (SelfTokenCapture) SelfTokenCapture->text = mine;
    if (OppTokenGotCapture) OppTokenGotCapture->text = mine;
    if (SelfTokenGotCapture) SelfTokenGotCapture->text = theirs;
    if (OppTokenCapture) OppTokenCapture->text = theirs;
}

void GameController::PlayTrail(bool blue, int index, bool animate) {
    auto& trails = blue ? BlueShadowPath : GreenShadowPath;
    // A missing trail image or an index off the path is skipped silently, so callers need not
    // check the range.
    if (index < 0 || index >= static_cast<int>(trails.size()) || !trails[index]) return;
    Runtime::Image* trail = trails[index];
    trail->SetSprite(blue ? BlueShadow : GreenShadow);
    if (animate) StartCoroutine(TrailRoutine(trail));
}

Routine GameController::TrailRoutine(Runtime::Image* trail) {
    // The image can be destroyed during a wait, so it is held by a handle that is tested after
    // each one before the raw pointer is used again.
    Runtime::Handle<Runtime::Image> h(trail);
    co_await WaitForSeconds(0.15f);
    if (!h) co_return;
    trail->node().rect.localScale = Runtime::Vector3::One();
    trail->node().SetActive(true);
    Tween::Scale(trail->node(), 0.0f, 0.3f).SetDelay(0.1f).SetEase(Ease::InOutSine);
    co_await WaitForSeconds(0.3f);
    if (!h) co_return;
    // Hidden 0.45 seconds after the routine began: 0.15 before the trail appears and 0.3 while it
    // shows.
    trail->node().SetActive(false);
    trail->sprite = nullptr;
}

bool GameController::AnyMoveInProgress() const {
    if (ReplayBusy()) return true;
    for (auto* set : {&BlueMarkers, &GreenMarkers})
        for (Marker* m : *set)
            if (m->Busy()) return true;
    return false;
}

bool GameController::Busy() const {
    // The quoted names must match those the delayed calls are scheduled under; a renamed call
    // would no longer count as busy.
    return AnyMoveInProgress() || rolling_ || autoMovePending_ || turnWaiting_ || onMarkerClick == OnMarkerClick::True ||
           IsInvoking("autoTap") || IsInvoking("pass") || IsInvoking("thirdSix");
}

// --- replays of opponent moves ---------------------------------------------

void GameController::QueueReplay(Marker& m, int dice) {
    if (resuming_) return;  // the other device's answer holds the move
    replays_.push_back({&m, dice});
    // One runner drains the queue. A move queued while it runs is picked up by its loop, so two
    // replays never overlap.
    if (!replayRunning_) StartCoroutine(RunReplays());
}

Routine GameController::RunReplays() {
    replayRunning_ = true;
    while (!replays_.empty()) {
        PendingReplay next = replays_.front();
        // The entry leaves the queue before its replay starts, so an empty queue does not mean the
        // board is still. That is why ReplayBusy also looks at replayRunning_.
        replays_.pop_front();
        co_await next.marker->Replay(next.dice);
    }
    replayRunning_ = false;
}

Routine GameController::StartTurnAfterReplays() {
    co_await Runtime::WaitUntil([this] { return !ReplayBusy(); });
    // Cleared before the turn starts, so that Busy() stops counting this wait and a later
    // hand-over can set up its own.
    turnWaiting_ = false;
    MyTurnEvent.Invoke();
}

void GameController::Note(PlayEntry entry) {
    if (!onPlay) return;
    // Turn and lives are read at the moment of the call. Callers must therefore update a life
    // count before noting its loss, and note a hand-over before raising turnNumber.
    entry.turn = turnNumber;
    entry.livesLeft = entry.own ? RemainingChances : opponentLives;
    onPlay(entry);
}

// --- room events -------------------------------------------------------------

void GameController::Raise(std::uint8_t code, const EventValue& content) {
    if (Watching()) return;  // a watched match sends nothing
    RoomLink* link = RoomLink::Current();
    // An event is journaled only if the link accepted it; without a link it is neither sent nor
    // kept.
    if (link && link->RaiseEvent(code, content)) Journal(link->LocalActorNumber(), code, content);
}

// Joins several lambdas into one visitor. An event type with its own lambda goes there and the
// rest fall to the generic one, so a newly added type compiles and is ignored until it gets a
// handler.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void GameController::OnRoomEvent(const ReceivedEvent& e) {
    auto decoded = DecodeMatchEvent(e.code, e.senderActor, *e.content);
    if (decoded.refusal) Runtime::Log::Error("GameController :: " + decoded.refusal->Describe());
    if (!decoded.event) return;
    // Handled ahead of the resuming check, since this is the event that brings the awaited answer.
    // Returning here also keeps it out of the journal below.
    if (auto* sync = std::get_if<MatchEvent::SyncOponentOnAlive>(&*decoded.event)) return OnSync(*sync);
    if (resuming_) {
        // Everything of the match sent before the answer is in the answer.
        if (std::holds_alternative<MatchEvent::IsLive>(*decoded.event)) OnBeacon();
        return;
    }
    // Journaled before the handlers run, as some of them return early or end the match.
    Journal(e.senderActor, e.code, *e.content);
    std::visit(
        Overloaded{
            [&](const MatchEvent::Dice& d) {
                Note({.kind = PlayEntry::Kind::Roll, .own = false, .dice = d.value});
                StartCoroutine(ShowOpponentDice(d.value));
            },
            [&](const MatchEvent::Timer& t) {
                if (!OppfillImg) return;
                OppfillImg->fillAmount = t.fill;
                ApplyRingColour(*OppfillImg, t.fill);
            },
            [&](const MatchEvent::PlayerTurn& turn) {
                RoomLink* link = RoomLink::Current();
                if (link && turn.nextActor == link->LocalActorNumber()) {
                    // Noted before the increment, so the hand-over belongs to the turn that is
                    // ending.
                    Note({.kind = PlayEntry::Kind::HandOver, .own = false});
                    ++turnNumber;
                    if (SelfTimer) SelfTimer->SetActive(true);
                    if (OppTimer) OppTimer->SetActive(false);
                    if (DiceButton) DiceButton->node().SetActive(true);
                    if (GreenDice_Img) GreenDice_Img->node().SetActive(false);
                    if (!ReplayBusy()) {
                        MyTurnEvent.Invoke();
                    } else if (!turnWaiting_) {
                        // The flag lets only one routine wait for the replays; a second hand-over
                        // in the meantime would otherwise start the turn twice.
                        turnWaiting_ = true;
                        StartCoroutine(StartTurnAfterReplays());
                    }
                }
                SlideTurnIndicator(-465);
            },
            [&](const MatchEvent::UserData&) { EventManager::UserData().Invoke(*e.content->AsArray()); },
            [&](const MatchEvent::LifeToRemove& life) {
                // Lives are numbered from 1, so life 3 animates the icon at index 2. A number
                // above the icon count drops the whole event, leaving the life count unchanged.
                if (life.life > static_cast<int>(OpponentGreenLife.size())) return;
                AnimateLifeIcon(OpponentGreenLife[life.life - 1]);
                opponentLives = Rules::LivesAfterTimeOut(life.life);
                Note({.kind = PlayEntry::Kind::LifeLost, .own = false});
            },
            [&](const MatchEvent::DeclareWinner& w) {
                // The status arrives as a plain number, so the values of GameStatus are part of
                // what the two devices exchange and must stay the same on both.
                gameStatus = static_cast<GameStatus>(w.status);
                // Each device draws its own player blue, so whatever the opponent declares is
                // judged as coming from Green.
                ReceivedResult(Rules::DeclaredBy(Rules::Colour::Green, w.remainingChances), e.code);
            },
            [&](const MatchEvent::OnQuit&) { ReceivedResult(Rules::QuitBy(Rules::Colour::Green), e.code); },
            [&](const MatchEvent::GameEndFromTimer& end) {
                gameStatus = static_cast<GameStatus>(end.status);
                ReceivedResult(Rules::AbsenceWaitedOutBy(Rules::Colour::Green), e.code);
            },
            [&](const MatchEvent::InGameProfilePic& pic) {
                // The numbered avatar is used only when the opponent sent no picture address;
                // otherwise the image is left alone here.
                if (pic.pictureUrl.empty() && PlayerAvatarOppImage)
                    PlayerAvatarOppImage->SetSprite("Avatars/Avatar_" + std::to_string(pic.avatarNumber));
            },
            [&](const MatchEvent::IsAlive& alive) {
                gamePlayState = alive.present ? GamePlayState::Alive : GamePlayState::Offline;
            },
            [&](const MatchEvent::IsLive&) { OnBeacon(); },
            [](const auto&) {},  // the tokens' moves, and codes the match does not act on
        },
        *decoded.event);
}

}  // namespace Com::Zorvani::Pavrelo
