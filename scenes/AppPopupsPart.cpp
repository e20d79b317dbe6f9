// The match screen's door to the app's overlay: the error pop-up, the session-expired panel
// and the progress loader, above every panel of the match.
#include "panels/MatchScreenPanels.h"
#include "scenes/AppOverlay.h"
#include "scenes/MatchParts.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void AddAppPopups(Runtime::Node&, MatchScreenPanels& panels) {
    OpenAppOverlay();
    panels.errorPopup = [](const std::string& message, const std::string& header) {
        ErrorPopupPanelView::Show(message, header);
    };
    panels.sessionExpired = [](const std::string& message) { LogoutUserPanelView::Show(message); };
    panels.progressLoader = [](bool on) { on ? ProgressLoading::Show() : ProgressLoading::Hide(); };
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
