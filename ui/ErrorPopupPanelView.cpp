/*
 * Shows error messages in one shared popup that callers reach through a static call. Create builds
 * the card and hands its parts to the view, Awake registers the view as the current one, and Start
 * makes the OK button hide the panel. Show then finds the current view and opens it with the given
 * texts.
 */
#include "ui/ErrorPopupPanelView.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<ErrorPopupPanelView>& ErrorPopupPanelView::instance() {
    static Runtime::DeviceValue<Runtime::Handle<ErrorPopupPanelView>> current;
    return current;
}

void ErrorPopupPanelView::Awake() {
    // The first view to wake stays current; a later one does not replace it while the handle is
    // valid.
    if (!instance()) instance() = Runtime::Handle<ErrorPopupPanelView>(this);
}

void ErrorPopupPanelView::Start() {
    okBtn->onClick.AddListener([this] { errorPanel->SetActive(false); });
}

void ErrorPopupPanelView::ShowErrorPopup(const std::string& response, const std::string& header) {
    if (auto* text = errorText.Get()) text->text = response;
    if (auto* title = errorHeader.Get()) title->text = header;
    if (auto* panel = errorPanel.Get()) panel->SetActive(true);
}

void ErrorPopupPanelView::Show(const std::string& response, const std::string& header) {
    if (!instance()) Overlay::Device();
    // Looked up again because the call above may have registered a view; if there is still none,
    // the message is dropped.
    if (auto* popup = instance().Get()) popup->ShowErrorPopup(response, header);
}

ErrorPopupPanelView& ErrorPopupPanelView::Create(Runtime::Node& parent) {
    Runtime::Node& root = Kit::Fill(parent, "ErrorPopup");
    auto panel = Kit::Panel(root, "errorPanel", Kit::AccountCard({820, 560}, true));
    auto header = Kit::Text(panel.card, "errorHeader", "", {{0, 190}, {720, 100}}, {52, true});
    auto text = Kit::Text(panel.card, "errorText", "", {{0, 10}, {720, 240}}, {40});
    auto ok = Kit::Button(panel.card, "okBtn", "OK", {0, -190}, Kit::AccountButton());

    auto& view = root.AddComponent<ErrorPopupPanelView>();
    view.errorPanel = panel;
    view.errorHeader = header;
    view.errorText = text;
    view.okBtn = ok;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
