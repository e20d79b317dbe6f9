// The app-wide pop-ups of the match screen, above its own panels.
#include "account/ErrorPopupPanelView.h"
#include "account/LogoutUserPanelView.h"
#include "backend/ui/ProgressLoading.h"
#include "panels/MatchScreenPanels.h"
#include "scenes/MatchParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

// Creates the pop-ups under the hud and gives the panels callbacks to reach them. The callbacks
// hold handles by value, so they stay usable after this function returns, and do nothing once a
// pop-up is destroyed.
void AddAppPopups(Runtime::Node& hud, MatchScreenPanels& panels) {
    Runtime::Handle<ErrorPopupPanelView> popup(&ErrorPopupPanelView::Create(hud));
    Runtime::Handle<LogoutUserPanelView> expired(&LogoutUserPanelView::Create(hud));
    ProgressLoading::Create(hud);
    panels.errorPopup = [popup](const std::string& message, const std::string& header) {
        if (popup) popup->ShowErrorPopup(message, header);
    };
    panels.sessionExpired = [expired](const std::string& message) {
        if (expired) expired->RenderDetails(message);
    };
    // Captures nothing, as the loader is reached through static calls.
    panels.progressLoader = [](bool on) { on ? ProgressLoading::Show() : ProgressLoading::Hide(); };
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
