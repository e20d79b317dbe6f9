#include "account/SessionSignOut.h"

#include "account/LoginManager.h"
#include "account/SessionTokens.h"
#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "ui/LogoutUserPanelView.h"

namespace Com::Zorvani::Pavrelo::SessionSignOut {

void SignOut() {
    // The backend no longer accepts the token, so no stored token may survive the sign-out:
    // a guest token kept in the store (or in memory) would sign the player in again with
    // the refused token and bring this panel back at once.
    // A refused host token says nothing of the sign-in stored for standalone play.
    if (!GameConstants::Current().hostMessageHeld)
        for (const char* key : {SessionTokens::Guest, SessionTokens::Gmail, SessionTokens::Facebook})
            SessionTokens::Set(key, "");
    GameConstants::Current().jwtToken = "";  // the device's one copy in memory
    if (LoginManager::socialLogOut().ListenerCount() > 0) {
        LoginManager::socialLogOut().Invoke();
        GameConstants::Current().isSocialLogOut = true;  // the loader opens on the sign-in view
    }
    Runtime::World::Current().LoadScene("Login");
}

void Install() { LogoutUserPanelView::signOut() = &SignOut; }

}  // namespace Com::Zorvani::Pavrelo::SessionSignOut
