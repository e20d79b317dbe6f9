#include "app/autoplay/OnTheWay.h"

#include "account/AppUpgradeView.h"
#include "account/LoginManager.h"
#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/testing/Driver.h"
#include "ui/ErrorPopupPanelView.h"

namespace Ludo {

using Com::Zorvani::Pavrelo::AppUpgradeView;
using Com::Zorvani::Pavrelo::ErrorPopupPanelView;
using Com::Zorvani::Pavrelo::GameConstants;
using Com::Zorvani::Pavrelo::LoginManager;

void SayAutoplay(std::ostream* out, const std::string& text) {
    if (out) *out << "autoplay: " << Runtime::Log::Redact(text) << std::endl;
}

namespace {

bool Showing(const Runtime::Node* node) { return node && node->ActiveInHierarchy(); }

// Whether the screen has shown long enough for its tap; `since` follows what shows.
bool Due(double& since, bool showing, double now) {
    if (!showing) {
        since = -1;
        return false;
    }
    if (since < 0) since = now;
    return now - since >= OnTheWay::kPauseSeconds;
}

// Taps the node; a refused tap (a busy overlay over it) is tried again a moment later.
bool TapNow(Runtime::Node& node, double& since, double now) {
    if (auto tapped = Runtime::Driver::Tap(node)) return true;
    since = now;
    return false;
}

}  // namespace

void OnTheWay::Frame(double now) {
    ErrorPopup(now);
    if (ErrorShown()) {
        guestSince_ = -1;  // a refused sign-in is tried again once its pop-up is closed
        return;
    }
    UpdatePanel(now);
    SignIn(now);
}

void OnTheWay::ErrorPopup(double now) {
    ErrorPopupPanelView* popup = ErrorPopupPanelView::instance().Get();
    const bool showing = popup && Showing(popup->errorPanel.Get()) && popup->okBtn;
    const bool appeared = showing && errorSince_ < 0;
    if (!Due(errorSince_, showing, now)) {
        if (appeared) {
            const std::string header = popup->errorHeader ? popup->errorHeader->text : "";
            const std::string text = popup->errorText ? popup->errorText->text : "";
            SayAutoplay(out_, "error pop-up \"" + header + "\": " + text);
        }
        return;
    }
    if (TapNow(popup->okBtn->node(), errorSince_, now)) errorSince_ = -1;
}

void OnTheWay::UpdatePanel(double now) {
    auto* panel = Runtime::World::Current().SceneRoot().GetComponentInChildren<AppUpgradeView>();
    if (!panel || !panel->node().ActiveInHierarchy()) {
        laterSince_ = -1;
        return;
    }
    Runtime::Node* later = panel->updateLaterBtn ? &panel->updateLaterBtn->node() : nullptr;
    if (!Showing(later)) {
        if (!forcedSaid_) SayAutoplay(out_, "update panel: the update is forced, there is no way on");
        forcedSaid_ = true;
        return;
    }
    if (Due(laterSince_, true, now) && TapNow(*later, laterSince_, now)) {
        SayAutoplay(out_, "update panel: Later");
        laterSince_ = -1;
    }
}

void OnTheWay::SignIn(double now) {
    LoginManager* login = LoginManager::instance().Get();
    Runtime::Node* guest = login && login->GuestSignInBTN ? &login->GuestSignInBTN->node() : nullptr;
    // With a host message the host has signed the player in: the loader moves on by itself.
    const bool showing = Showing(guest) && !GameConstants::Current().hostMessageHeld;
    if (Due(guestSince_, showing, now) && TapNow(*guest, guestSince_, now)) {
        SayAutoplay(out_, "sign-in view: Play as Guest");
        guestSince_ = now + 1e9;  // once, unless a pop-up says it failed
    }
}

}  // namespace Ludo
