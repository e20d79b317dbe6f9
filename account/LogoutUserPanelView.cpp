#include "account/LogoutUserPanelView.h"

#include "account/LoginManager.h"
#include "account/SessionTokens.h"
#include "engine/GameConstants.h"
#include "kit/Kit.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<LogoutUserPanelView>& LogoutUserPanelView::instance() {
    static thread_local Runtime::Handle<LogoutUserPanelView> current;
    return current;
}

void LogoutUserPanelView::Awake() {
    if (!instance()) instance() = Runtime::Handle<LogoutUserPanelView>(this);
}

void LogoutUserPanelView::RenderDetails(const std::string& msgDetails) {
    if (auto* panel = logOutPanel.Get()) panel->SetActive(true);
    if (auto* text = messageText.Get()) text->text = msgDetails;
    if (auto* button = okButton.Get()) {
        button->onClick.RemoveAllListeners();  // shown again: still one sign-out per tap
        button->onClick.AddListener([this] { LogOutButton(); });
    }
}

void LogoutUserPanelView::Show(const std::string& msgDetails) {
    if (auto* panel = instance().Get()) panel->RenderDetails(msgDetails);
}

void LogoutUserPanelView::LogOutButton() {
    // The backend no longer accepts the token, so no stored token may survive the sign-out:
    // a guest token kept in the store (or in memory) would sign the player in again with
    // the refused token and bring this panel back at once.
    // A refused host token says nothing of the sign-in stored for standalone play.
    if (!GameConstants::hostMessageHeld)
        for (const char* key : {SessionTokens::Guest, SessionTokens::Gmail, SessionTokens::Facebook})
            SessionTokens::Set(key, "");
    GameConstants::jwtToken = "";  // the device's one copy in memory
    if (LoginManager::socialLogOut().ListenerCount() > 0) {
        LoginManager::socialLogOut().Invoke();
        GameConstants::isSocialLogOut = true;  // the loader opens on the sign-in view
    }
    Runtime::World::Current().LoadScene("Login");
}

LogoutUserPanelView& LogoutUserPanelView::Create(Runtime::Node& parent) {
    Runtime::Node& root = Kit::Fill(parent, "LogoutUser");
    auto panel = Kit::Panel(root, "logOutPanel", Kit::AccountCard({820, 480}, false));
    auto text = Kit::Text(panel.card, "messageText", "", {{0, 60}, {720, 260}}, {40});
    auto ok = Kit::Button(panel.card, "okButton", "OK", {0, -150}, Kit::AccountButton());

    auto& view = root.AddComponent<LogoutUserPanelView>();
    view.logOutPanel = panel;
    view.messageText = text;
    view.okButton = ok;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
