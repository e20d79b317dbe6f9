#include "app/autoplay/LobbyExit.h"

#include "app/autoplay/OnTheWay.h"
#include "panels/BackBtnFunc.h"
#include "runtime/platform/Log.h"
#include "runtime/testing/Driver.h"
#include "session/WaitingLobbyPanelView.h"

namespace Ludo {

using Com::Zorvani::Pavrelo::BackBtnFunc;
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
            if (Runtime::Driver::Tap(lobby->YesQuitWaitingRoom_Btn->node())) SayAutoplay(out_, "left the lobby");
            tappedAt_ = now + 1e9;  // once
        }
        return;
    }
    if (!exit->Back_Btn->interactable || !exit->Back_Btn->node().ActiveInHierarchy()) {
        unlockedAt_ = -1;
        return;
    }
    if (unlockedAt_ < 0) unlockedAt_ = now;
    if (tappedAt_ < 0 && now - unlockedAt_ >= kPauseSeconds && Runtime::Driver::Tap(exit->Back_Btn->node()))
        tappedAt_ = now;
}

}  // namespace Ludo
