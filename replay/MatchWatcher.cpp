/*
 * Plays a recorded match on the match scene around one number, cursor_: the events before it are
 * shown and the one at it is next. A jump goes through Seek, which moves the cursor and asks for a
 * fresh scene; Update then calls Place once a controller reports ready. From there Advance, while
 * playing, or StepForward, while paused, pass events singly to Deliver, which keeps live_, the
 * rules' view of the match, level with the cursor. Begin has to come first, since Update does
 * nothing without a timeline.
 */
#include "replay/MatchWatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/GameController.h"
#include "engine/events/RoomEvents.h"
#include "engine/resume/MatchStart.h"
#include "replay/EventText.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/EventSystem.h"

namespace Com::Zorvani::Pavrelo::Replay {

namespace {
int Index(Colour c) { return c == Colour::Blue ? 0 : 1; }
double Now() { return Runtime::World::Current().GetClock().Time(); }

std::string Factor(double f) {
    char text[16];
    std::snprintf(text, sizeof text, "x%.1f", f);
    return text;
}
}  // namespace

// The setup must carry a timeline, because its length bounds the starting point here. timeline_ is
// a plain pointer kept valid by the shared pointer in setup_, so the two have to be replaced
// together.
void MatchWatcher::Begin(Setup setup) {
    setup_ = std::move(setup);
    timeline_ = setup_.timeline.get();
    playing_ = setup_.playing;
    if (headerLine) headerLine->text = setup_.header;
    Seek(std::min(setup_.from, timeline_->Playable()));
}

// Looked up anew on each call, since every jump replaces the scene and its controller with it.
// Null means there is nothing to show events on yet, and callers wait.
GameController* MatchWatcher::Watched() const {
    GameController* gc = GameController::GC;
    return gc && gc->Watching() && gc->WatchReady() ? gc : nullptr;
}

bool MatchWatcher::AtEnd() const {
    GameController* gc = Watched();
    return timeline_ && !loading_ && gc && cursor_ >= timeline_->Playable() && !gc->AnyMoveInProgress() &&
           (resultShown_ || !live_.State().outcome);
}

void MatchWatcher::Update() {
    if (!timeline_) return;
    // Keys are read before the controller is looked for, so they also work while a scene is still
    // loading.
    ReadKeys();
    GameController* gc = Watched();
    if (!gc) return;
    // Place comes before Advance: it sets live_, clock_ and the presence figures that Advance
    // carries on from.
    if (loading_) Place(*gc);
    if (playing_) Advance(*gc, Runtime::World::Current().GetClock().DeltaTime());
    ShowAbsence(*gc);
    RefreshBar(false);
}

// --- the controls ----------------------------------------------------------------------------

void MatchWatcher::TogglePlay() {
    if (!timeline_) return;
    if (!playing_ && cursor_ >= timeline_->Playable()) {  // played to the end: again from the start
        // Seek leaves playing_ alone, so the match runs on by itself once the new scene is up.
        playing_ = true;
        return ToStart();
    }
    playing_ = !playing_;
    RefreshBar(true);
}

void MatchWatcher::StepForward() {
    playing_ = false;
    GameController* gc = Watched();
    if (!gc || loading_ || cursor_ >= timeline_->Playable()) return RefreshBar(true);
    // Everything up to and including the next step is delivered, not the step alone. With the
    // cursor at 10 and the next step at 13, events 10 to 13 are shown and the cursor ends at 14.
    // With no step left, the rest of the record is shown.
    const auto step = timeline_->StepFrom(cursor_);
    const std::size_t to = step ? *step + 1 : timeline_->Playable();
    while (cursor_ < to) Deliver(*gc, cursor_++);
    // The clock moves to the last event shown, so that playing on continues from there and not
    // from where it was paused.
    clock_ = timeline_->Seconds(cursor_ - 1);
    if (cursor_ >= timeline_->Playable() && !resultShown_) ShowResult(*gc);
    RefreshBar(true);
}

void MatchWatcher::StepBack() {
    if (!timeline_) return;
    playing_ = false;
    // Undoing a step means stopping just after the one before it. With steps at 4, 9 and 15 and
    // the cursor at 16, shown is 15 and before is 9, so the jump goes to 10. With the cursor at 5
    // there is no earlier step, and it goes to the match's start.
    const auto shown = timeline_->StepBefore(cursor_);
    const auto before = shown ? timeline_->StepBefore(*shown) : std::nullopt;
    Seek(before ? *before + 1 : timeline_->MatchStart());
}

void MatchWatcher::NextTurn() {
    if (!timeline_) return;
    const auto turn = timeline_->TurnAfter(cursor_);
    Seek(turn ? *turn : timeline_->Playable());
}

void MatchWatcher::PreviousTurn() {
    if (!timeline_) return;
    // The second that decides is measured to the last event shown. In a turn that began at 30.0,
    // an event at 30.6 still leads to the turn before; one at 32.0 leads back to 30.0.
    auto turn = timeline_->TurnBefore(cursor_);
    // Just into a turn, back means the turn before it, not this one's start again.
    if (turn && cursor_ > 0 && timeline_->Seconds(cursor_ - 1) - timeline_->Seconds(*turn) < 1)
        turn = timeline_->TurnBefore(*turn);
    Seek(turn ? *turn : timeline_->MatchStart());
}

void MatchWatcher::ToStart() {
    if (timeline_) Seek(timeline_->MatchStart());
}

void MatchWatcher::ToEnd() {
    if (!timeline_) return;
    playing_ = false;
    Seek(timeline_->Playable());
}

void MatchWatcher::SeekFraction(float fraction) {
    if (!timeline_) return;
    const double f = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    Seek(static_cast<std::size_t>(std::lround(f * static_cast<double>(timeline_->Playable()))));
}

void MatchWatcher::ReadKeys() {
    using Runtime::Key;
    using Runtime::Input::GetKeyDown;
    if (GetKeyDown(Key::Space)) TogglePlay();
    if (GetKeyDown(Key::Right)) StepForward();
    if (GetKeyDown(Key::Left)) StepBack();
    if (GetKeyDown(Key::Up)) NextTurn();
    if (GetKeyDown(Key::Down)) PreviousTurn();
    if (GetKeyDown(Key::Home)) ToStart();
    if (GetKeyDown(Key::End)) ToEnd();
    if (GetKeyDown(Key::Escape)) Runtime::World::Current().quitRequested = true;
}

// --- showing the record ------------------------------------------------------------------------

// A jump: the scene is loaded afresh, and the position set on it once its controller is up.
void MatchWatcher::Seek(std::size_t to) {
    // Only the latest target counts: Place reads cursor_ when the scene is ready, so several jumps
    // during one load end at the last. The two panel flags are cleared because the panels they
    // describe go with the old scene.
    cursor_ = std::min(to, timeline_->Playable());
    loading_ = true;
    resultShown_ = false;
    absenceShown_ = false;
    MatchStart::next = MatchStart::Kind::Watched;
    Runtime::World::Current().LoadScene(setup_.scene);
    RefreshBar(true);
}

void MatchWatcher::Place(GameController& gc) {
    loading_ = false;
    // The position is rebuilt from the record and not from the old live_, so jumping back works
    // just like jumping forward.
    live_ = timeline_->ReplayTo(cursor_);
    seen_ = SeenFrom(live_.State(), setup_.side);
    gc.WatchPosition(seen_);
    // Deliver adds up presence event by event and a jump passes those events by, so the sums are
    // taken from the timeline here.
    for (Colour c : {Colour::Blue, Colour::Green}) {
        const Timeline::Presence p = timeline_->PresenceBefore(cursor_, c);
        lastBeacon_[Index(c)] = p.lastBeacon;
        spent_[Index(c)] = p.spent;
    }
    clock_ = timeline_->Size() == 0 ? 0 : timeline_->Seconds(cursor_ > 0 ? cursor_ - 1 : 0);
    const auto result = timeline_->ResultAt();
    // The result belongs on screen if its event is already behind the cursor, or if the whole
    // record is shown and the match was decided without such an event being found.
    if ((result && *result < cursor_) || (cursor_ >= timeline_->Playable() && live_.State().outcome)) ShowResult(gc);
    RefreshBar(true);
}

void MatchWatcher::Advance(GameController& gc, double dt) {
    const std::size_t end = timeline_->Playable();
    // Several events may fall due in one frame; the loop delivers them all, in order.
    clock_ += dt;
    while (cursor_ < end && timeline_->Seconds(cursor_) <= clock_) {
        // The record waits for a move still being played out: the board keeps up with it.
        if (timeline_->IsStep(cursor_) && gc.AnyMoveInProgress()) {
            // Holding the clock at the waiting event keeps the delay from piling up. With the
            // event at 12.0 and the clock at 12.4, it goes back to 12.0, and later events keep
            // their distance instead of falling due together.
            clock_ = timeline_->Seconds(cursor_);
            break;
        }
        Deliver(gc, cursor_++);
    }
    if (cursor_ >= end) {
        // Stopping here is what lets the next TogglePlay start again from the beginning.
        playing_ = false;
        if (!resultShown_ && live_.State().outcome) ShowResult(gc);
    }
}

// Events must come in order with none left out, as live_ builds on the ones before. The rules take
// the event first, so the scene is given the state after it.
void MatchWatcher::Deliver(GameController& gc, std::size_t i) {
    const RecordedEvent& e = timeline_->At(i);
    timeline_->Feed(live_, i);  // accepted: only the events before a refused one are shown
    if (!live_.State().matchStarted) return;  // the lobby's: nothing on the board
    const Colour from = timeline_->SideOf(e.actor);
    if (e.code == MatchEvent::IsLive::Code) {
        const double t = timeline_->Seconds(i);
        auto& last = lastBeacon_[Index(from)];
        double& spent = spent_[Index(from)];
        // A gap between beacons costs only what exceeds the notice time: were that 2 seconds, a
        // gap of 7 would spend 5. The capped sum matches PresenceBefore, so playing to a point and
        // jumping to it agree.
        if (last) spent = std::min(Timeline::AbsenceAllowanceSeconds, spent + std::max(0.0, t - *last - Timeline::AbsenceNoticeSeconds));
        last = t;
        return;
    }
    auto decoded = DecodeMatchEvent(e.code, e.actor, e.content);
    // An event that doesn't decode is not passed to the scene, though live_ has already taken it.
    if (!decoded.event) return;
    if (MatchEvent::ChangesTheMatch(e.code)) seen_ = SeenFrom(live_.State(), setup_.side);
    gc.WatchEvent(from == setup_.side, *decoded.event, seen_);
    if (timeline_->ResultAt() == i) ShowResult(gc);
}

void MatchWatcher::ShowResult(GameController& gc) {
    const auto& outcome = live_.State().outcome;
    // Callers needn't check first: without an outcome, or with the result already up, nothing
    // happens.
    if (!outcome || resultShown_) return;
    resultShown_ = true;
    // With the flag cleared, the next ShowAbsence doesn't try to close a pause panel under the
    // result.
    absenceShown_ = false;
    gc.WatchResult(SeenFrom(*outcome, setup_.side));
}

// The watched device's pause panel while the other player is away: it counts down what is
// left of the absence allowance, as that device did.
void MatchWatcher::ShowAbsence(GameController& gc) {
    const int other = Index(Board::Other(setup_.side));
    bool absent = false;
    double left = 0;
    if (!resultShown_ && !loading_ && cursor_ < timeline_->Playable() && lastBeacon_[other]) {
        // The silence still running is not in spent_ until the next beacon arrives, so it is taken
        // off separately below.
        const double away = clock_ - *lastBeacon_[other] - Timeline::AbsenceNoticeSeconds;
        if (away > 0) {
            absent = true;
            left = std::max(0.0, Timeline::AbsenceAllowanceSeconds - spent_[other] - away);
        }
    }
    // Leaving before absenceShown_ is updated means the timer is still started properly once the
    // panels exist.
    if (!gc.panels) return;
    if (absent && !absenceShown_) gc.panels->StartPauseTimer();
    if (absent) gc.panels->UpdatePauseTimer(static_cast<float>(left));
    if (!absent && absenceShown_) gc.panels->DisablePauseTimer();
    absenceShown_ = absent;
}

// --- the bar ---------------------------------------------------------------------------------

void MatchWatcher::RefreshBar(bool now) {
    if (!timeline_) return;
    const std::size_t total = timeline_->Size();
    if (progressFill) progressFill->fillAmount = total ? static_cast<float>(cursor_) / static_cast<float>(total) : 0;
    if (playIcon) playIcon->SetActive(!playing_);
    if (pauseIcon) pauseIcon->SetActive(playing_);
    // The texts follow each step, and the ring's and beacons' entries a few times a second.
    const bool moved = cursor_ != barCursor_;
    const bool step = moved && cursor_ > 0 && timeline_->IsStep(cursor_ - 1);
    // A skipped refresh leaves barCursor_ unchanged, so the move still counts as pending and a
    // later call writes it.
    if (!now && !step && playing_ == barPlaying_ && (!moved || Now() - barAt_ < 0.2)) return;
    barCursor_ = cursor_;
    barAt_ = Now();
    barPlaying_ = playing_;

    // The entry last shown: its number, the server's time and its sender on one line; what it
    // says and where the replay stands on the next.
    std::string said;
    if (cursor_ == 0 || total == 0) {
        if (entryLine) entryLine->text = "The record's first event is next";
    } else {
        const RecordedEvent& e = timeline_->At(cursor_ - 1);
        const Colour from = timeline_->SideOf(e.actor);
        if (entryLine)
            entryLine->text = "entry " + std::to_string(e.seq) + " of " + std::to_string(timeline_->Match().entries) +
                              "  " + ClockTime(e.timeMs) + "  actor " + std::to_string(e.sentAs) + " " +
                              Shown(setup_.names[Index(from)], 10) + (from == setup_.side ? " (blue)" : " (green)");
        said = DescribeEvent(e.code, e.actor, e.content, cursor_ - 1 >= timeline_->MatchStart());
    }
    if (statusLine) {
        const auto refused = timeline_->RefusedAt();
        if (refused && cursor_ >= *refused) {
            statusLine->text = "The rules refuse " + timeline_->Whole().Refusal()->Describe() + "; shown up to it";
            statusLine->color = {1, 0.45f, 0.45f, 1};
        } else {
            const char* state = loading_ ? "setting up" : cursor_ >= timeline_->Playable() ? "the end" : playing_ ? "playing" : "paused";
            statusLine->text = (said.empty() ? std::string() : said + "  |  ") + "turn " +
                               std::to_string(live_.State().turnNumber) + ", " + state + ", x" +
                               std::to_string(setup_.gameSpeed) + " (recorded " + Factor(timeline_->ClockFactor()) + ")";
            statusLine->color = Runtime::Color::White();
        }
    }
}

}  // namespace Com::Zorvani::Pavrelo::Replay
