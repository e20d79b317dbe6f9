/*
 * Puts a message panel with one OK button on the overlay and passes the tap to an installed
 * callback. Show has the overlay built when no panel is registered; that build creates this panel,
 * Awake registers it, and RenderDetails then fills it in and switches it on. The callback is
 * looked up at the tap, so it may be installed after the panel was built or shown.
 */
#include "ui/LogoutUserPanelView.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<LogoutUserPanelView>& LogoutUserPanelView::instance() {
    static Runtime::DeviceValue<Runtime::Handle<LogoutUserPanelView>> current;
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

std::function<void()>& LogoutUserPanelView::signOut() {
    static Runtime::DeviceValue<std::function<void()>> action;
    return action;
}

void LogoutUserPanelView::Show(const std::string& msgDetails) {
    if (!instance()) Overlay::Device();
    if (auto* panel = instance().Get()) panel->RenderDetails(msgDetails);
}

// Leaves the panel on screen: Overlay::ForNewScene hides it when the next scene opens.
void LogoutUserPanelView::LogOutButton() {
    // Calling an empty std::function would throw, so a missing callback is logged instead.
    if (auto& action = signOut()) action();
    else Runtime::Log::Error("LogoutUserPanelView :: no sign-out is installed");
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
