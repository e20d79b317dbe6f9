#include "app/autoplay/LobbyExit.h"

#include "panels/BackBtnFunc.h"
#include "runtime/platform/Log.h"
#include "runtime/testing/Driver.h"
#include "session/WaitingLobbyPanelView.h"
#include "ui/ErrorPopupPanelView.h"

namespace Ludo {

using Com::Zorvani::Pavrelo::BackBtnFunc;
using Com::Zorvani::Pavrelo::ErrorPopupPanelView;
using Com::Zorvani::Pavrelo::WaitingLobbyPanelView;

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
            if (Runtime::Driver::Tap(lobby->YesQuitWaitingRoom_Btn->node())) Runtime::Log::Info("Autoplay: left the lobby");
            tappedAt_ = now + 1e9;  // once
        }
        return;
    }
    if (!exit->Back_Btn->interactable || !exit->Back_Btn->node().ActiveInHierarchy()) {
        unlockedAt_ = -1;
        return;
    }
    // The error pop-up is over the lobby: read, then closed, as a player does.
    if (auto* popup = ErrorPopupPanelView::instance().Get(); popup && popup->errorPanel &&
                                                             popup->errorPanel->ActiveInHierarchy()) {
        if (unlockedAt_ < 0) unlockedAt_ = now;
        if (now - unlockedAt_ >= kPauseSeconds && popup->okBtn && Runtime::Driver::Tap(popup->okBtn->node()))
            unlockedAt_ = now;
        return;
    }
    if (unlockedAt_ < 0) unlockedAt_ = now;
    if (tappedAt_ < 0 && now - unlockedAt_ >= kPauseSeconds && Runtime::Driver::Tap(exit->Back_Btn->node()))
        tappedAt_ = now;
}

}  // namespace Ludo
