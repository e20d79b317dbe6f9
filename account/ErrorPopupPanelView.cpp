#include "account/ErrorPopupPanelView.h"

#include "account/PanelArt.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<ErrorPopupPanelView>& ErrorPopupPanelView::instance() {
    static thread_local Runtime::Handle<ErrorPopupPanelView> current;
    return current;
}

void ErrorPopupPanelView::Awake() {
    if (!instance()) instance() = Runtime::Handle<ErrorPopupPanelView>(this);
}

void ErrorPopupPanelView::Start() {
    if (auto* ok = okBtn.Get())
        ok->onClick.AddListener([this] {
            if (auto* panel = errorPanel.Get()) panel->SetActive(false);
        });
}

void ErrorPopupPanelView::ShowErrorPopup(const std::string& response, const std::string& header) {
    if (auto* text = errorText.Get()) text->text = response;
    if (auto* title = errorHeader.Get()) title->text = header;
    if (auto* panel = errorPanel.Get()) panel->SetActive(true);
}

void ErrorPopupPanelView::Show(const std::string& response, const std::string& header) {
    // With no registered pop-up the message is dropped silently.
    if (auto* popup = instance().Get()) popup->ShowErrorPopup(response, header);
}

ErrorPopupPanelView& ErrorPopupPanelView::Create(Runtime::Node& parent) {
    Runtime::Node& root = parent.CreateChild("ErrorPopup");
    root.rect.anchorMin = {0, 0};
    root.rect.anchorMax = {1, 1};
    root.rect.sizeDelta = {0, 0};
    Runtime::Node& panel = PanelArt::Backdrop(root, "ErrorPanel");
    Runtime::Node& card = PanelArt::Card(panel, {820, 560}, true);
    Runtime::Node& header = PanelArt::Label(card, "ErrorHeader", {720, 100}, {0, 190}, 52, true);
    Runtime::Node& text = PanelArt::Label(card, "ErrorText", {720, 240}, {0, 10}, 40, false);
    Runtime::Node& ok = PanelArt::PillButton(card, "OkBtn", "OK", {0, -190});
    panel.SetActive(false);

    auto& view = root.AddComponent<ErrorPopupPanelView>();
    view.errorPanel = Runtime::Handle<Runtime::Node>(&panel);
    view.errorHeader = Runtime::Handle<Runtime::Text>(header.GetComponent<Runtime::Text>());
    view.errorText = Runtime::Handle<Runtime::Text>(text.GetComponent<Runtime::Text>());
    view.okBtn = Runtime::Handle<Runtime::Button>(ok.GetComponent<Runtime::Button>());
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
