#include "account/LogoutUserPanelView.h"

#include "account/LoginManager.h"
#include "kit/Kit.h"
#include "backend/BackendSession.h"
#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"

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
    auto& store = Runtime::SettingsStore::Device();
    for (const char* key : {"Guest_jwt", "Gmail_jwt", "Facebook_jwt"}) store.SetString(key, "");
    GameConstants::jwtToken = "";
    BackendSession::Current().jwtToken = "";  // the value requests send while no reader is set
    if (LoginManager::socialLogOut().ListenerCount() > 0) {
        LoginManager::socialLogOut().Invoke();
        GameConstants::isSocialLogOut = true;  // the loader opens on the sign-in view
    }
    Runtime::World::Current().LoadScene("Login");  // refused with a log line while no such scene exists
}

LogoutUserPanelView& LogoutUserPanelView::Create(Runtime::Node& parent) {
    Runtime::Node& root = Kit::Fill(parent, "LogoutUser");
    auto panel = Kit::Panel(root, "LogOutPanel", Kit::AccountCard({820, 480}, false));
    auto text = Kit::Text(panel.card, "MessageText", "", {{0, 60}, {720, 260}}, {40});
    auto ok = Kit::Button(panel.card, "OkButton", "OK", {0, -150}, Kit::AccountButton());

    auto& view = root.AddComponent<LogoutUserPanelView>();
    view.logOutPanel = panel;
    view.messageText = text;
    view.okButton = ok;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
