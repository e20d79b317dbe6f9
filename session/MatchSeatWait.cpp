/*
 * Drives one matchmaking seat from request to contest. Ask, Leave and LookLater each send a
 * request, and their replies meet in Answered, which deals with failures and refusals and passes a
 * granted seat to Seated. Seated keeps the wait going, hands a paired contest to ServerConnect, or
 * ends in WaitEnded. While a seat id is held, looks and replies alternate: one look, its reply,
 * then the next look a second later. call_ ties a reply to the newest request, so outdated ones
 * are dropped.
 */
#include "session/MatchSeatWait.h"

#include "engine/GameConstants.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "session/ServerConnect.h"
#include "session/SessionRoom.h"
#include "session/WaitingLobbyPanelView.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/Notices.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Log::Info;

Runtime::Handle<MatchSeatWait>& MatchSeatWait::instance() {
    static Runtime::DeviceValue<Runtime::Handle<MatchSeatWait>> current;
    return current;
}

void MatchSeatWait::Awake() { instance() = Runtime::Handle<MatchSeatWait>(this); }

// A newer instance may have taken the slot in Awake, so it is cleared only if it still points
// here.
void MatchSeatWait::OnDestroy() {
    if (instance().Get() == this) instance().Reset();
}

void MatchSeatWait::Ask(SeatRequest request, Refused onRefused) {
    if (Waiting()) return;  // one wait at a time: the lobby covers the panels meanwhile
    title_ = request.kind == SeatRequest::Kind::Quick ? QuickTitle : FriendsTitle;
    ProgressLoading::Show();
    // If this is call 4 and a fifth goes out before its reply, the reply finds that 4 is not 5 and
    // is dropped.
    const int number = ++call_;
    SessionBackend::Current().Seat(*this, request,
                                   [this, number, onRefused = std::move(onRefused)](BackendReply<MatchSeatModel> reply) {
                                       if (number == call_) Answered(reply, true, onRefused);
                                   });
}

void MatchSeatWait::Leave() {
    if (!Waiting() || leaving_) return;
    leaving_ = true;
    StopCoroutine(look_);
    // Answered starts the next look only while look_ is 0, so this lets the looks resume if the
    // leave gets no usable reply.
    look_ = 0;
    ProgressLoading::Show();
    const int number = ++call_;
    SeatRequest request{SeatRequest::Kind::Leave, 0, "", seatId_};
    SessionBackend::Current().Seat(*this, request, [this, number](BackendReply<MatchSeatModel> reply) {
        // Cleared even for an outdated reply, or later runs of Leave and LookLater would stop at
        // their test.
        leaving_ = false;
        if (number == call_) Answered(reply, false, {});
    });
}

Runtime::Routine MatchSeatWait::LookLater() {
    // The backend's clock runs the wait: a second of real time, however fast the game runs.
    co_await SessionRoom::WaitNetworkSeconds(LookSeconds);
    // This routine has done its waiting; with look_ at 0 the reply can start the next one.
    look_ = 0;
    if (!Waiting() || leaving_) co_return;
    const int number = ++call_;
    SeatRequest request{SeatRequest::Kind::Look, 0, "", seatId_};
    SessionBackend::Current().Seat(*this, request, [this, number](BackendReply<MatchSeatModel> reply) {
        if (number == call_) Answered(reply, false, {});
    });
}

void MatchSeatWait::Answered(const BackendReply<MatchSeatModel>& reply, bool asked, const Refused& onRefused) {
    const MatchSeatModel* m = reply.record.get();
    if (!m || (m->status && !m->data)) {
        // Nothing usable came back. A seat asked for: the player may ask again; a seat that
        // waits: it is looked at again in a second (its wait is the backend's to end).
        Runtime::Log::Error(std::string("MatchSeatWait :: no usable reply: ") + ToString(reply.outcome) + " " + reply.error);
        ProgressLoading::Hide();
        if (asked || !Waiting()) ErrorPopupPanelView::Show(Unreachable, title_);
        else if (!look_) look_ = StartCoroutine(LookLater());
        return;
    }
    if (!m->status) {
        const std::string message = m->message.value_or(Unreachable);
        Info("MatchSeatWait :: refused (" + std::to_string(m->response_code) + "): " + message);
        ProgressLoading::Hide();
        if (asked) {
            if (onRefused) onRefused(message);
            else ErrorPopupPanelView::Show(message, title_);
            return;
        }
        // The seat is not this player's any more: the wait is over.
        seatId_.clear();
        // The empty seat has no state, so WaitEnded shows the message as an error popup and not as
        // a notice.
        WaitEnded(MatchSeat{}, message);
        return;
    }
    // The balance is stored before balanceChanged runs, because its listeners read it from
    // GameConstants.
    GameConstants::Current().totalCoins = m->data->numOfCoins;
    if (balanceChanged) balanceChanged();
    Seated(*m->data, m->message.value_or(""));
}

void MatchSeatWait::Seated(const MatchSeat& seat, const std::string& message) {
    const std::string state = seat.state.value_or("");
    auto* sc = ServerConnect::SC.Get();
    auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get();
    if (state == "waiting") {
        // Read before seatId_ is filled: the first waiting reply opens the lobby, later ones just
        // refresh its time and code.
        const bool first = seatId_.empty();
        seatId_ = seat.seatId.value_or("");
        GameConstants::Current().betAmount = seat.stake;
        if (first) {
            Info("MatchSeatWait :: waiting for an opponent, stake " + std::to_string(seat.stake));
            if (sc) sc->ShowWaitingLobby();
        }
        if (lobby) lobby->ShowSearching(seat.secondsLeft, seat.code.value_or(""));
        ProgressLoading::Hide();
        if (!look_) look_ = StartCoroutine(LookLater());
        return;
    }
    // The wait is over from here: Leave does nothing, and a look still pending is stopped.
    seatId_.clear();
    StopCoroutine(look_);
    look_ = 0;
    // A pairing without a contest id cannot be played and falls through to WaitEnded.
    if (state == "paired" && seat.contestId && !seat.contestId->empty()) {
        Info("MatchSeatWait :: paired: contest " + *seat.contestId);
        GameConstants::Current().betAmount = seat.stake;
        if (sc) {
            sc->ShowWaitingLobby();
            if (lobby) lobby->EndSearching();
            sc->PlayMatchedContest(*seat.contestId);
        }
        return;
    }
    WaitEnded(seat, message);
}

// Left, or nobody came in time: the stake is back (the balance says so), and the lobby goes.
void MatchSeatWait::WaitEnded(const MatchSeat& seat, const std::string& message) {
    Info("MatchSeatWait :: the wait ended (" + seat.state.value_or("gone") + "): " + message);
    ProgressLoading::Hide();
    if (auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get()) lobby->EndSearching();
    if (auto* sc = ServerConnect::SC.Get()) sc->HideWaitingLobby();
    // A seat the player left gets a notice; one that ended otherwise gets the popup, titled by the
    // way it was asked for.
    if (seat.state.value_or("") == "left") Notices::Show(message);
    else ErrorPopupPanelView::Show(message, title_);
}

}  // namespace Com::Zorvani::Pavrelo
