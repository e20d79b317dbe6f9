#include "app/autoplay/LobbyExit.h"

#include "app/autoplay/OnTheWay.h"
#include "panels/BackBtnFunc.h"
#include "runtime/platform/Log.h"
#include "runtime/testing/Driver.h"
#include "session/MatchSeatWait.h"
#include "session/SessionRoom.h"
#include "session/WaitingLobbyPanelView.h"

namespace Ludo {

using Com::Zorvani::Pavrelo::BackBtnFunc;
using Com::Zorvani::Pavrelo::MatchSeatWait;
using Com::Zorvani::Pavrelo::SessionRoom;
using Com::Zorvani::Pavrelo::WaitingLobbyPanelView;

namespace {

// The opponent is in the contest room with this device: a person would stay for the match.
bool OpponentArrived() {
    if (!SessionRoom::Exists()) return false;
    auto& room = SessionRoom::Current().Service();
    return room.InRoom() && room.PlayerCount() >= 2;
}

}  // namespace

void LobbyExit::Frame(double now) {
    WaitingLobbyPanelView* lobby = WaitingLobbyPanelView::WaitingLobby.Get();
    BackBtnFunc* exit = BackBtnFunc::instance().Get();
    if (!lobby || !lobby->node().ActiveInHierarchy() || !exit || !exit->Back_Btn ||
        !exit->node().IsDescendantOf(&lobby->node())) {
        unlockedAt_ = tappedAt_ = -1;
        return;
    }
    if (lobby->YesQuitWaitingRoom_Btn && lobby->YesQuitWaitingRoom_Btn->node().ActiveInHierarchy()) {
        if (tappedAt_ >= 0 && now - tappedAt_ >= kPauseSeconds / 2) {
            // The opponent came while the question was open: stay (No) rather than cancel the contest.
            if (OpponentArrived()) {
                if (lobby->NoQuitWaitingRoom_Btn && Runtime::Driver::Tap(lobby->NoQuitWaitingRoom_Btn->node()))
                    SayAutoplay(out_, "stayed in the lobby: the opponent came");
                unlockedAt_ = tappedAt_ = -1;
                return;
            }
            if (Runtime::Driver::Tap(lobby->YesQuitWaitingRoom_Btn->node())) SayAutoplay(out_, "left the lobby");
            tappedAt_ = now + 1e9;  // once
        }
        return;
    }
    // A seat still waits for its opponent: a person would wait for the search to end.
    if (auto* wait = MatchSeatWait::instance().Get(); wait && wait->Waiting()) {
        unlockedAt_ = -1;
        return;
    }
    if (OpponentArrived() || !exit->Back_Btn->interactable || !exit->Back_Btn->node().ActiveInHierarchy()) {
        unlockedAt_ = -1;
        return;
    }
    if (unlockedAt_ < 0) unlockedAt_ = now;
    if (tappedAt_ < 0 && now - unlockedAt_ >= kPauseSeconds && Runtime::Driver::Tap(exit->Back_Btn->node()))
        tappedAt_ = now;
}

}  // namespace Ludo
